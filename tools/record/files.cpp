#include "files.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wormfall {
namespace {

namespace fs = std::filesystem;

constexpr std::array endingSignals{SIGINT, SIGTERM, SIGHUP};

// The temporary files being written, for the signal handler: at most a GIF and one more output
// are open at a time.
std::array<const char* volatile, 4> unfinished{};

// Keeps the ending signals waiting while the list of temporary files changes.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int number : endingSignals)
            sigaddset(&held, number);
        sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t before_;
};

extern "C" void removeUnfinishedAndEnd(int number) {
    for (const char* path : unfinished)
        if (path) unlink(path);
    std::signal(number, SIG_DFL);
    std::raise(number); // delivered as the handler returns: the process dies of the signal
}

bool noteUnfinished(const char* path) {
    for (auto& slot : unfinished)
        if (!slot) {
            slot = path;
            return true;
        }
    return false;
}

void forgetUnfinished(const char* path) {
    for (auto& slot : unfinished)
        if (slot == path) slot = nullptr;
}

std::string reasonOf(int error) {
    return std::strerror(error);
}

// The file a path names: a symbolic link's target, when there is one.
std::string placeOf(const std::string& path) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) return path;
    const fs::path target = fs::canonical(path, error);
    return error ? path : target.string();
}

std::string temporaryBeside(const std::string& place, int attempt) {
    const fs::path where(place);
    // Cut, so that a long name leaves room for the ending.
    const std::string name = "." + where.filename().string().substr(0, 100) + "." +
                             std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
    return (where.parent_path() / name).string();
}

} // namespace

OutputFile::~OutputFile() {
    abandonOutput(*this);
}

std::string openOutput(OutputFile& file, const std::string& path) {
    file.path = placeOf(path);
    struct stat existing {};
    const bool exists = stat(file.path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return reasonOf(EISDIR);
    // A file the user may not write stays as it is, though its folder would let it be replaced.
    if (exists && access(file.path.c_str(), W_OK) != 0) return reasonOf(errno);
    if (exists && !S_ISREG(existing.st_mode)) {
        file.handle = open(file.path.c_str(), O_WRONLY | O_CLOEXEC);
        return file.handle < 0 ? reasonOf(errno) : std::string{};
    }
    SignalsHeld held;
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.temporary = temporaryBeside(file.path, attempt);
        file.handle = open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.handle >= 0) break;
        if (errno != EEXIST) {
            file.temporary.clear();
            return reasonOf(errno);
        }
    }
    if (file.handle < 0) {
        file.temporary.clear();
        return "no free name for a temporary file beside it";
    }
    if (!noteUnfinished(file.temporary.c_str())) {
        abandonOutput(file);
        return "too many outputs open at once";
    }
    // The output keeps the permissions of the file it replaces, as writing into it would.
    if (exists) fchmod(file.handle, existing.st_mode & 07777);
    return {};
}

std::string commitOutput(OutputFile& file) {
    std::string reason;
    // A pipe or a terminal cannot be synced; what matters there is that the writes went through.
    if (!file.temporary.empty() && fsync(file.handle) != 0) reason = reasonOf(errno);
    if (close(file.handle) != 0 && reason.empty()) reason = reasonOf(errno);
    file.handle = -1;
    if (file.temporary.empty()) return reason;
    SignalsHeld held;
    if (reason.empty() && rename(file.temporary.c_str(), file.path.c_str()) != 0)
        reason = reasonOf(errno);
    if (!reason.empty()) unlink(file.temporary.c_str());
    forgetUnfinished(file.temporary.c_str());
    file.temporary.clear();
    return reason;
}

void abandonOutput(OutputFile& file) {
    if (file.handle >= 0) close(file.handle);
    file.handle = -1;
    if (file.temporary.empty()) return;
    SignalsHeld held;
    unlink(file.temporary.c_str());
    forgetUnfinished(file.temporary.c_str());
    file.temporary.clear();
}

std::string writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    OutputFile file;
    if (std::string reason = openOutput(file, path); !reason.empty()) return reason;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = write(file.handle, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return reasonOf(wrote < 0 ? errno : EIO);
        done += static_cast<std::size_t>(wrote);
    }
    return commitOutput(file);
}

std::string writeFile(const std::string& path, std::string_view text) {
    return writeFile(path,
                     std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string makeDirectory(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error) return error.message();
    if (!fs::is_directory(path, error)) return "not a directory";
    return {};
}

void removeUnfinishedOnSignals() {
    struct sigaction action {};
    action.sa_handler = removeUnfinishedAndEnd;
    sigemptyset(&action.sa_mask);
    // Each ending signal holds the others off while the files are removed.
    for (int number : endingSignals)
        sigaddset(&action.sa_mask, number);
    for (int number : endingSignals) {
        // A signal ignored from the start (nohup, a background job) stays ignored.
        struct sigaction before {};
        if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(number, &action, nullptr);
    }
}

} // namespace wormfall
