#include "saverHost.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "windowRun.h"

namespace wormfall::testing {
namespace {

constexpr uid_t nobody = 65534;

// One saver, chosen by index ("mode: one" and "selected: 0"; xscreensaver merges its own list
// after the user's, so the first entry is ours), launched at once on -activate (no fade, whose
// three seconds come before the launch), never started by idleness or changed for another
// during a test, no lock and no splash.
std::string settings(const std::string& command) {
    return "mode:\tone\n"
           "selected:\t0\n"
           "lock:\tFalse\n"
           "fade:\tFalse\n"
           "unfade:\tFalse\n"
           "splash:\tFalse\n"
           "timeout:\t1:00:00\n"
           "cycle:\t0:00:00\n"
           "programs:\t" +
           command + " \\n\n";
}

} // namespace

ScreensaverHost::~ScreensaverHost() {
    if (host_ && host_->running()) {
        command("-exit");
        host_->waitFor(5);
    }
    host_.reset();
}

std::vector<std::string> ScreensaverHost::asUser(const std::vector<std::string>& command) const {
    std::vector<std::string> argv{"setpriv", "--reuid=" + std::to_string(nobody),
                                  "--regid=" + std::to_string(nobody), "--clear-groups"};
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
}

bool ScreensaverHost::command(const std::string& what) {
    return runCommand(asUser({"xscreensaver-command", what}), environment_, 10).status == 0;
}

std::string ScreensaverHost::start(const std::filesystem::path& dir, const std::string& display,
                                   const std::filesystem::path& program,
                                   const std::string& arguments,
                                   const std::vector<std::string>& environment) {
    if (runCommand({"xscreensaver-command", "-help"}, environmentWith({}, {}), 10).status < 0)
        return "xscreensaver is not to be had";
    if (home_.path.empty()) return "no scratch directory";
    program_ = home_.path / program.filename();
    std::error_code failed;
    std::filesystem::copy_file(program, program_, failed);
    if (failed) return "cannot copy " + program.string() + ": " + failed.message();
    std::ofstream(home_.path / ".xscreensaver") << settings(program_.string() + " " + arguments);
    for (const auto& path : {home_.path, program_, home_.path / ".xscreensaver"})
        if (chown(path.c_str(), nobody, nobody) != 0) return "cannot give the home to nobody";
    std::filesystem::permissions(home_.path, std::filesystem::perms::owner_all |
                                                 std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_exec);

    environment_ = {"DISPLAY=" + display, "HOME=" + home_.path.string(),
                    "PATH=/usr/local/bin:/usr/bin:/bin"};
    // A sanitizer build of the program reads its options from the environment too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            environment_.push_back(std::string(name) + "=" + value);
    environment_.insert(environment_.end(), environment.begin(), environment.end());

    // Opened here, so the host writes it in a directory it cannot enter.
    log_ = dir / "xscreensaver.txt";
    const int err = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    host_ = std::make_unique<ChildProcess>(SpawnSetup{
        asUser({"xscreensaver", "--no-splash", "--verbose"}), environment_, err, err, -1, -1});
    close(err);
    if (!host_->started()) return "xscreensaver could not be started";
    // It answers once it has read its settings and taken the screen's saver extension.
    const auto giveUp = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < giveUp && host_->running()) {
        if (command("-version")) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "xscreensaver does not answer: " + log();
}

bool ScreensaverHost::activate() {
    return command("-activate");
}

bool ScreensaverHost::deactivate() {
    return command("-deactivate");
}

std::vector<pid_t> ScreensaverHost::saverProcesses() const {
    return processesRunning(program_);
}

std::string ScreensaverHost::log() const {
    return fileText(log_);
}

} // namespace wormfall::testing
