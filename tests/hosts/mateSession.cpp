#include "mateSession.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace wormfall::testing {

MateSession::~MateSession() {
    if (!session_) return;
    // The bus goes when its one child, the host, has ended; killing dbus-run-session itself
    // would leave both behind. Without the bus's address the command would start a bus of its
    // own.
    if (onBus_ && session_->running()) command("--exit");
    if (session_->waitFor(5) == -1 && host_ > 0) {
        ::kill(host_, SIGTERM);
        session_->waitFor(5);
    }
}

std::string MateSession::start(const std::filesystem::path& dir,
                               const std::vector<std::string>& environment,
                               const std::string& theme) {
    // No accessibility bus: the toolkit would start one beside the session, left running after.
    environment_ = environment;
    environment_.insert(environment_.end(), {"GSETTINGS_BACKEND=keyfile",
                                             "XDG_CURRENT_DESKTOP=MATE", "NO_AT_BRIDGE=1"});
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"mode", "'single'"}, {"themes", "['" + theme + "']"}, {"lock-enabled", "false"}}) {
        const auto set =
            runCommand({"gsettings", "set", "org.mate.screensaver", key, value}, environment_, 10);
        if (set.status != 0) return "gsettings could not set " + key;
    }

    // The shell that becomes the host writes its pid and the bus's address first.
    const auto found = dir / "mate-session.txt";
    log_ = dir / "mate-screensaver.txt";
    const int out = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    session_ = std::make_unique<ChildProcess>(
        SpawnSetup{{"dbus-run-session", "--", "sh", "-c",
                    "echo $$ \"$DBUS_SESSION_BUS_ADDRESS\" >\"$0.new\" && mv \"$0.new\" \"$0\" && "
                    "exec mate-screensaver --no-daemon --debug",
                    found.string()},
                   environment_,
                   out,
                   out,
                   -1,
                   -1});
    close(out);
    if (!session_->started()) return "dbus-run-session could not be started";
    const auto giveUp = Clock::now() + std::chrono::seconds(15);
    while (!std::filesystem::exists(found) && Clock::now() < giveUp && session_->running())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::istringstream said(fileText(found));
    std::string address;
    if (!(said >> host_ >> address)) return "no session bus: " + log();
    environment_.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
    onBus_ = true;
    // It answers on the bus once it has read its settings.
    while (Clock::now() < giveUp && session_->running()) {
        const auto query = command("--query");
        if (query.status == 0 && query.output.find("inactive") != std::string::npos) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "mate-screensaver does not answer: " + log();
}

CommandResult MateSession::command(const std::string& option) {
    return runCommand({"mate-screensaver-command", option}, environment_, 10);
}

std::string MateSession::log() const {
    return fileText(log_);
}

} // namespace wormfall::testing
