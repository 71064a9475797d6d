// Running other programs from a test: the program under test, Xvfb, xdotool and ImageMagick's
// import, each started with an explicit argument vector and environment (no shell), and each
// killed by its own pid when the test leaves, also on failure.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace wormfall::testing {

// This process's environment without the variables named, plus the ones given ("NAME=value").
std::vector<std::string> environmentWith(const std::vector<std::string>& removed,
                                         const std::vector<std::string>& added);

struct SpawnSetup {
    std::vector<std::string> argv;
    std::vector<std::string> environment;
    int stdoutFd = -1; // -1: /dev/null
    int stderrFd = -1; // -1: /dev/null
    int passFd = -1;   // handed to the child as `passAs`
    int passAs = -1;
};

// A started child; the destructor kills it (SIGKILL) and reaps it unless it was waited for.
class ChildProcess {
  public:
    ChildProcess() = default;
    explicit ChildProcess(const SpawnSetup& setup);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Waits up to `seconds` for the exit. Returns the exit status, 128 + signal when killed by
    // one, or -1 when it is still running.
    int waitFor(double seconds);
    bool running();
    void kill();
    // SIGTERM, then SIGKILL when it has not ended within `graceSeconds`: a server killed
    // outright leaves its lock file behind, which servers started later stumble over.
    void terminate(double graceSeconds);

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = -1;
};

struct CommandResult {
    int status = -1; // -1: did not finish in time (then killed)
    std::string output;
};

// Runs a command to its end (at most `seconds`), collecting its standard output.
CommandResult runCommand(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment, double seconds);

// Reads what a pipe brings within `seconds`, up to its end or up to `untilByte`.
std::string readPipe(int fd, double seconds, int untilByte = -1);

// The live processes that run `program` (the file itself, whatever path started it); a process
// that has ended and waits to be reaped has no program any more, so it is not one.
std::vector<pid_t> processesRunning(const std::filesystem::path& program);

} // namespace wormfall::testing
