// The real screensaver host, Debian's xscreensaver, run as a user's session runs it, in an X
// server of the test's own. It refuses to launch savers as root ("running as root: not launching
// hacks"), and CI runs as root, so it and its client run as an unprivileged user (nobody) with
// a scratch home that user owns, whose .xscreensaver lists only the saver under test; the
// program is copied there, since a fresh root clones the project under /root, which that user
// cannot enter.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "childProcess.h"
#include "windowRun.h"

namespace wormfall::testing {

class ScreensaverHost {
  public:
    ScreensaverHost() = default;
    ~ScreensaverHost();
    ScreensaverHost(const ScreensaverHost&) = delete;
    ScreensaverHost& operator=(const ScreensaverHost&) = delete;

    // Starts xscreensaver on `display` with `program` (copied into the scratch home) and
    // `arguments` as its one saver, and waits until it answers; its log goes into `dir`.
    // Returns an empty string, or why the host cannot run here. `environment` ("NAME=value") is
    // given to the host, and so to the saver it launches.
    std::string start(const std::filesystem::path& dir, const std::string& display,
                      const std::filesystem::path& program, const std::string& arguments,
                      const std::vector<std::string>& environment = {});

    // xscreensaver-command -activate (blank now, launching the saver) and -deactivate (as when
    // the user comes back, which ends the saver).
    bool activate();
    bool deactivate();

    // The processes that run the copied program now.
    std::vector<pid_t> saverProcesses() const;
    // What the host wrote (it runs with --verbose).
    std::string log() const;

  private:
    std::vector<std::string> asUser(const std::vector<std::string>& command) const;
    bool command(const std::string& what);

    TempDir home_; // the unprivileged user's scratch home, removed after the host
    std::filesystem::path program_;
    std::filesystem::path log_;
    std::vector<std::string> environment_;
    std::unique_ptr<ChildProcess> host_;
};

} // namespace wormfall::testing
