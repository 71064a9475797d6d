#include "files.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wormfall {
namespace {

namespace fs = std::filesystem;

constexpr std::array endingSignals{SIGINT, SIGTERM, SIGHUP};

// The temporary files not yet in place, for the signal handler: the GIF, every snapshot taken so
// far, and the output being written. Changed only while the ending signals are held, so the
// handler never sees it half-changed.
std::vector<const char*> unfinished;

// Placeholders on the standard descriptors that were closed at the start: what each one's
// /proc/self/fd entry leads to now. Pipes, whose files nothing else can name.
struct Placeholder {
    dev_t device = 0;
    ino_t inode = 0;
    bool held = false;
};
std::array<Placeholder, 3> placeholders{};
constexpr std::array<const char*, 3> standardNames{"standard input", "standard output",
                                                   "standard error"};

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
        unlink(path);
    std::signal(number, SIG_DFL);
    std::raise(number); // delivered as the handler returns: the process dies of the signal
}

// Both with the ending signals held.
void noteUnfinished(const char* path) {
    unfinished.push_back(path);
}

void forgetUnfinished(const char* path) {
    std::erase(unfinished, path);
}

std::string reasonOf(int error) {
    return std::strerror(error);
}

// Where an output named `path` is written (`place`), or why it cannot be. A symbolic link is
// followed to the file it leads to, which must be there: its folder may be a system one (the
// link /dev/stdout leads into /proc), so no new file is made through a link.
std::string placeOf(const std::string& path, std::string& place) {
    place = path;
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return {};
    struct stat target {};
    if (stat(path.c_str(), &target) != 0) {
        if (errno != ENOENT) return reasonOf(errno);
        std::array<char, 4096> text{};
        const ssize_t length = readlink(path.c_str(), text.data(), text.size() - 1);
        const std::string leadsTo =
            length > 0 ? std::string(text.data(), static_cast<std::size_t>(length)) : "?";
        return "a symbolic link to '" + leadsTo +
               "', which is not there (a link is followed, never replaced)";
    }
    for (std::size_t fd = 0; fd < placeholders.size(); ++fd)
        if (placeholders[fd].held && placeholders[fd].device == target.st_dev &&
            placeholders[fd].inode == target.st_ino)
            return std::string("it leads to ") + standardNames[fd] + ", which is closed";
    // A device or a pipe is opened through the link; a file is replaced where it is.
    if (!S_ISREG(target.st_mode)) return {};
    std::error_code error;
    const fs::path file = fs::canonical(path, error);
    if (error) return "a symbolic link whose file cannot be named: " + error.message();
    place = file.string();
    return {};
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
    if (std::string reason = placeOf(path, file.path); !reason.empty()) return reason;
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
    noteUnfinished(file.temporary.c_str());
    // The output keeps the permissions of the file it replaces, as writing into it would.
    if (exists) fchmod(file.handle, existing.st_mode & 07777);
    return {};
}

std::string commitOutput(OutputFile& file) {
    if (std::string reason = finishOutput(file); !reason.empty()) return reason;
    return placeOutput(file);
}

std::string finishOutput(OutputFile& file) {
    if (file.handle < 0) return {};
    std::string reason;
    // A pipe or a terminal cannot be synced; what matters there is that the writes went through.
    if (!file.temporary.empty() && fsync(file.handle) != 0) reason = reasonOf(errno);
    if (close(file.handle) != 0 && reason.empty()) reason = reasonOf(errno);
    file.handle = -1;
    if (!reason.empty()) abandonOutput(file);
    return reason;
}

std::string placeOutput(OutputFile& file) {
    if (file.temporary.empty()) return {};
    SignalsHeld held;
    std::string reason;
    if (rename(file.temporary.c_str(), file.path.c_str()) != 0) {
        reason = reasonOf(errno);
        unlink(file.temporary.c_str());
    }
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

std::vector<std::string> fileIdentities(const std::string& path) {
    std::vector<std::string> identities;
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (!error) {
        const fs::path resolved = fs::weakly_canonical(absolute, error);
        identities.push_back((error ? absolute.lexically_normal() : resolved).string());
    }
    struct stat file {};
    if (stat(path.c_str(), &file) == 0)
        identities.push_back("inode " + std::to_string(file.st_dev) + ":" +
                             std::to_string(file.st_ino));
    return identities;
}

void holdClosedStandardDescriptors() {
    for (int fd = 0; fd < static_cast<int>(placeholders.size()); ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return;
        // The read end of a pipe nobody writes: openOutput refuses what leads there.
        const bool moved = ends[0] == fd || dup3(ends[0], fd, O_CLOEXEC) == fd;
        if (ends[0] != fd) close(ends[0]);
        close(ends[1]);
        struct stat held {};
        if (!moved || fstat(fd, &held) != 0) continue;
        placeholders[static_cast<std::size_t>(fd)] = {held.st_dev, held.st_ino, true};
    }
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
