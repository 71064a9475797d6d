/*
 * Starts programs with posix_spawnp and follows each one by its pid until it has been reaped. A
 * ChildProcess is either not started (pid_ stays -1), running, or reaped; pid_ and reaped_
 * together tell which, and the waiting and killing methods check them first, so a pid is not
 * signalled after it was reaped. runCommand joins the parts: it gives a child the write end of a
 * pipe, drains the read end with readPipe, then waits with what is left of the same time limit.
 * The other functions build a child's environment and look up processes in /proc.
 */
#include "childProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace wormfall::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The pointers lead into the strings of `texts`, so those must stay alive and unchanged while the
// result is in use. The null at the end is how the spawn call finds the end of an argument or
// environment list.
std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Folds both ways of ending into one number, as shells do: exit code 3 gives 3, death by SIGKILL
// (9) gives 128 + 9 = 137.
int statusFrom(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

} // namespace

std::vector<std::string> environmentWith(const std::vector<std::string>& removed,
                                         const std::vector<std::string>& added) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Only the first '=' separates the name, so "A=b=c" is the variable A. Without any '=',
        // find gives npos and the whole text is the name.
        const std::string name = text.substr(0, text.find('='));
        bool drop = false;
        for (const std::string& gone : removed)
            drop |= name == gone;
        // An inherited variable that is also in `added` is dropped here; otherwise the child would
        // get the name twice.
        for (const std::string& extra : added)
            drop |= name == extra.substr(0, extra.find('='));
        if (!drop) result.push_back(text);
    }
    result.insert(result.end(), added.begin(), added.end());
    return result;
}

ChildProcess::ChildProcess(const SpawnSetup& setup) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in the order they were added, before the program starts.
    // With /dev/null as standard input, a program that reads gets end of file at once instead of
    // taking the test's input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copy that dup2 makes does not inherit close-on-exec. A descriptor opened with O_CLOEXEC
    // therefore reaches the program under the number given here, while the original closes.
    if (setup.stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, setup.stdoutFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (setup.stderrFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, setup.stderrFd, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (setup.passFd >= 0) posix_spawn_file_actions_adddup2(&actions, setup.passFd, setup.passAs);
    std::vector<char*> argv = pointersTo(setup.argv);
    std::vector<char*> envp = pointersTo(setup.environment);
    pid_t pid = -1;
    // posix_spawnp returns an error number rather than setting errno. On failure pid_ keeps its
    // -1, which is what started() and the early returns below go by.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    kill();
}

int ChildProcess::waitFor(double seconds) {
    if (pid_ <= 0) return -1;
    // A child can be reaped only once, so later calls answer from the stored status.
    if (reaped_) return status_;
    const auto giveUp = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int waitStatus = 0;
        // WNOHANG makes waitpid return 0 while the child runs. The deadline is tested after this
        // call, so even a wait of 0 seconds looks once.
        const pid_t done = waitpid(pid_, &waitStatus, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            status_ = statusFrom(waitStatus);
            return status_;
        }
        if (done < 0 || Clock::now() >= giveUp) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool ChildProcess::running() {
    // waitFor(0) reaps a child that has just ended, so asking can change the state. reaped_ is
    // read after it, which the left-to-right order of && guarantees.
    return pid_ > 0 && waitFor(0) == -1 && !reaped_;
}

void ChildProcess::kill() {
    if (pid_ <= 0 || reaped_) return;
    ::kill(pid_, SIGKILL);
    int waitStatus = 0;
    // This wait has no time limit, as SIGKILL cannot be caught or ignored. A child that ended by
    // itself just before still reports its own status, not 137.
    if (waitpid(pid_, &waitStatus, 0) == pid_) status_ = statusFrom(waitStatus);
    reaped_ = true;
}

void ChildProcess::terminate(double graceSeconds) {
    if (pid_ <= 0 || reaped_) return;
    ::kill(pid_, SIGTERM);
    // waitFor reaps a child that ends in time, and its status is kept; kill() does nothing if the
    // child is already reaped.
    if (waitFor(graceSeconds) == -1) kill();
}

std::string readPipe(int fd, double seconds, int untilByte) {
    std::string text;
    const auto giveUp = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Rounded down to whole milliseconds, so less than one millisecond left counts as time up.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now());
        if (left.count() <= 0) return text;
        pollfd watched{fd, POLLIN, 0};
        // A timeout or an interrupting signal goes back to the top, where the time left is worked
        // out afresh; signals do not lengthen the wait.
        if (poll(&watched, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[65536];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        // 0 is the end of the pipe: all write ends are closed. What was read so far is returned in
        // each case, so the caller cannot tell the end from a timeout by the text alone.
        if (got <= 0) return text;
        text.append(chunk, static_cast<std::size_t>(got));
        // The whole chunk is kept, so the text may go on past the byte looked for.
        if (untilByte >= 0 && text.find(static_cast<char>(untilByte)) != std::string::npos)
            return text;
    }
}

CommandResult runCommand(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment, double seconds) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    CommandResult result;
    {
        ChildProcess child({argv, environment, ends[1], -1, -1, -1});
        // The parent must give up its own write end, or readPipe would not see the end of the pipe
        // and would use up all its time.
        close(ends[1]);
        if (!child.started()) {
            close(ends[0]);
            return {};
        }
        const auto start = Clock::now();
        result.output = readPipe(ends[0], seconds);
        // Reading and waiting share one limit: of 10 seconds, 4 spent reading leave 6 for the
        // exit. If nothing is left, waitFor(0) still looks once, and a child still running is
        // killed at the end of this block with status -1 reported.
        const double left = seconds - std::chrono::duration<double>(Clock::now() - start).count();
        result.status = child.waitFor(left > 0 ? left : 0);
    }
    close(ends[0]);
    return result;
}

std::vector<pid_t> processesRunning(const std::filesystem::path& program) {
    std::vector<pid_t> found;
    std::error_code failed;
    // With an error code given, a /proc that cannot be opened yields an empty range instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", failed)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code unreadable;
        // Compares the files themselves, not their paths, so a link to the program matches too. A
        // process whose exe link cannot be followed gives an error and false, and is passed over.
        if (std::filesystem::equivalent(entry.path() / "exe", program, unreadable))
            found.push_back(std::stoi(name));
    }
    return found;
}

} // namespace wormfall::testing
