// While one of these lives, standard error goes nowhere. The libraries under SDL (ALSA, Wayland)
// print several lines of their own when a device or a display is missing; the program says what
// matters in one line of its own instead, with SDL's reason.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace wormfall {

class QuietStderr {
  public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0) close(nowhere);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_;
};

} // namespace wormfall
