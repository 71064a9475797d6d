// MATE's screensaver as a user's MATE session runs it: mate-screensaver --no-daemon on a session
// bus of its own (dbus-run-session), with a scratch home whose settings (GSettings' keyfile
// backend) choose one theme and no lock, and mate-screensaver-command to drive it over that bus.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "childProcess.h"
#include "windowRun.h"

namespace wormfall::testing {

class MateSession {
  public:
    MateSession() = default;
    ~MateSession();
    MateSession(const MateSession&) = delete;
    MateSession& operator=(const MateSession&) = delete;

    // Starts the host with `theme` (an entry's id, such as screensavers-wormfall) as its one
    // saver and `environment` (DISPLAY and a home among it), and waits until it answers; its
    // log (it runs with --debug) goes into `dir`. Returns an empty string, or why it cannot run.
    std::string start(const std::filesystem::path& dir, const std::vector<std::string>& environment,
                      const std::string& theme);

    // mate-screensaver-command with one option (--activate, --deactivate, --query, ...).
    CommandResult command(const std::string& option);

    ChildProcess& session() { return *session_; }
    std::string log() const;

  private:
    std::vector<std::string> environment_;
    std::filesystem::path log_;
    std::unique_ptr<ChildProcess> session_; // dbus-run-session, whose child is the host
    pid_t host_ = -1;
    bool onBus_ = false; // the bus's address is known
};

} // namespace wormfall::testing
