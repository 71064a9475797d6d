#include "compositorRun.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <unordered_map>

#include "driver/AnimationState.h"
#include "driver/program.h"
#include "platform/memory/MemoryPlatform.h"
#include "platform/native/runProgram.h"
#include "platform/present/palette.h"

namespace wormfall::testing {
namespace {

// sway refuses root; this user runs it, the program and the tools that talk to it.
constexpr const char* unprivileged = "65534";
constexpr const char* faketimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

bool runs(const std::vector<std::string>& argv) {
    return runCommand(argv, environmentWith({}, {}), 10).status == 0;
}

// sway's buffers and grim's are made in /dev/shm, which the unprivileged user must be able to
// write. Where it cannot (a chroot that binds /dev without the tmpfs on /dev/shm), the test
// process, and so everything it starts, gets a /dev/shm of its own in a mount namespace of its
// own, made private first so that nothing reaches the rest of the machine.
std::string sharedMemoryForTheUser() {
    struct stat shm {};
    if (stat("/dev/shm", &shm) == 0 && (shm.st_mode & S_IWOTH) != 0) return {};
    const auto failed = [](const std::string& what) { return what + ": " + std::strerror(errno); };
    if (getuid() != 0) return "/dev/shm cannot be written by the user that runs sway";
    if (unshare(CLONE_NEWNS) != 0) return failed("no mount namespace for a /dev/shm of its own");
    // Inside a chroot the root is no mount point, but /dev is.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 &&
        mount(nullptr, "/dev", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failed("the mounts could not be made private");
    if (mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0)
        return failed("no /dev/shm of the test's own");
    return {};
}

pid_t parentOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("PPid:", 0) == 0) return std::stoi(line.substr(5));
    return -1;
}

} // namespace

const char* compositorName(Compositor compositor) {
    return compositor == Compositor::weston ? "weston" : "sway";
}

CompositorRun::~CompositorRun() {
    program_.reset();
    if (server_) server_->terminate(5);
    server_.reset();
    if (compositor_ == Compositor::sway && !runtimeDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runtimeDir_, ignored);
    }
}

std::vector<std::string> CompositorRun::asUser(const std::vector<std::string>& argv) const {
    if (compositor_ != Compositor::sway || getuid() != 0) return argv;
    std::vector<std::string> wrapped{"setpriv", std::string("--reuid=") + unprivileged,
                                     std::string("--regid=") + unprivileged, "--clear-groups"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

pid_t CompositorRun::programProcess() const {
    if (!program_) return -1;
    // Other tests may run the same program at the same time: the one started here.
    for (const pid_t pid : processesRunning(programPath_))
        for (pid_t up = pid; up > 1; up = parentOf(up))
            if (up == program_->pid()) return pid;
    return -1;
}

std::vector<std::string> CompositorRun::clientEnvironment() const {
    return {"WAYLAND_DISPLAY=" + waylandDisplay_, "XDG_RUNTIME_DIR=" + runtimeDir_.string()};
}

std::vector<std::string> CompositorRun::environment(const std::vector<std::string>& extra) const {
    std::vector<std::string> added = clientEnvironment();
    added.insert(added.end(), extra.begin(), extra.end());
    return environmentWith(displayVariables, added);
}

std::string CompositorRun::start(Compositor compositor, const std::filesystem::path& dir, int width,
                                 int height, int outputScale) {
    compositor_ = compositor;
    dir_ = dir;
    programPath_ = WORMFALL_PROGRAM;
    width_ = width;
    height_ = height;
    for (const char* tool : {"faketime", compositorName(compositor)})
        if (!runs({"sh", "-c", std::string("command -v ") + tool}))
            return std::string(tool) + " is not to be had";
    if (!std::filesystem::exists(faketimeLibrary)) return "libfaketime is not to be had";
    serverLog_ = dir / (std::string(compositorName(compositor)) + ".txt");
    const int err = open(serverLog_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (compositor == Compositor::weston) {
        if (std::string why = x_.startServer(dir); !why.empty()) {
            close(err);
            return why;
        }
        runtimeDir_ = dir / "runtime";
        std::filesystem::create_directory(runtimeDir_);
        std::filesystem::permissions(runtimeDir_, std::filesystem::perms::owner_all);
        waylandDisplay_ = "wormfall-test";
        server_ = std::make_unique<ChildProcess>(SpawnSetup{
            {"weston", "--backend=x11-backend.so", "--use-pixman", "--no-config", "--idle-time=0",
             "--width=" + std::to_string(width), "--height=" + std::to_string(height),
             "--scale=" + std::to_string(outputScale), "--socket=" + waylandDisplay_},
            environmentWith(displayVariables,
                            {"DISPLAY=" + x_.display(), "XDG_RUNTIME_DIR=" + runtimeDir_.string()}),
            -1,
            err,
            -1,
            -1});
    } else {
        for (const char* tool : {"grim", "wtype", "swaymsg"})
            if (!runs({"sh", "-c", std::string("command -v ") + tool}))
                return std::string(tool) + " is not to be had";
        if (std::string why = sharedMemoryForTheUser(); !why.empty()) return why;
        // A runtime directory of the user's own, mode 0700, outside the test's (root's) one.
        std::string pattern = "/tmp/wormfall-sway-XXXXXX";
        if (!mkdtemp(pattern.data())) return "no runtime directory";
        runtimeDir_ = pattern;
        if (getuid() == 0 && chown(runtimeDir_.c_str(), 65534, 65534) != 0)
            return "the runtime directory could not be given to the user";
        const std::filesystem::path config = runtimeDir_ / "config";
        std::ofstream(config) << "output HEADLESS-1 mode " << width << "x" << height << " scale "
                              << outputScale << " position 0 0\n"
                              << "default_border normal\n"
                              // The program's window floats at its own size, found by its app_id.
                              << "for_window [app_id=\"^wormfall$\"] floating enable\n";
        chmod(config.c_str(), 0644);
        // A copy the user may run: the build folder may be root's alone (a package build's).
        programPath_ = runtimeDir_ / "wormfall";
        std::error_code copied;
        std::filesystem::copy_file(WORMFALL_PROGRAM, programPath_, copied);
        if (copied) return "the program could not be copied for the user: " + copied.message();
        chmod(programPath_.c_str(), 0755);
        server_ = std::make_unique<ChildProcess>(SpawnSetup{
            asUser({"sway", "--config", config.string()}),
            environmentWith(displayVariables,
                            {"XDG_RUNTIME_DIR=" + runtimeDir_.string(), "WLR_BACKENDS=headless",
                             "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"}),
            -1, err, -1, -1});
    }
    close(err);
    if (!server_->started()) return std::string(compositorName(compositor)) + " did not start";
    const auto giveUp = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < giveUp && server_->running()) {
        if (compositor == Compositor::sway) {
            for (const auto& entry : std::filesystem::directory_iterator(runtimeDir_)) {
                const std::string name = entry.path().filename();
                if (name.rfind("wayland-", 0) == 0 && entry.is_socket()) waylandDisplay_ = name;
            }
        }
        if (!waylandDisplay_.empty() && std::filesystem::exists(runtimeDir_ / waylandDisplay_)) {
            if (compositor == Compositor::sway) return {};
            const auto found = runCommand({"xdotool", "search", "--class", "^Weston Compositor$"},
                                          x_.environment({}), 5);
            if (found.status == 0 && !found.output.empty()) {
                westonWindow_ = found.output.substr(0, found.output.find('\n'));
                // The pointer out of the way, on weston's panel, where no window goes.
                runCommand({"xdotool", "mousemove", "--window", westonWindow_, "0", "0"},
                           x_.environment({}), 10);
                return {};
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::string(compositorName(compositor)) + " did not start: " + fileText(serverLog_);
}

void CompositorRun::startProgram(const std::vector<std::string>& args,
                                 const std::vector<std::string>& extra) {
    stderrPath_ = dir_ / "stderr.txt";
    // Noon exactly, and frozen there; the frames keep their pace on the monotonic clock.
    std::vector<std::string> argv{"env",
                                  std::string("LD_PRELOAD=") + faketimeLibrary,
                                  "FAKETIME=2027-01-01 12:00:00",
                                  "FAKETIME_DONT_FAKE_MONOTONIC=1",
                                  "FAKETIME_DISABLE_SHM=1",
                                  "TZ=UTC",
                                  programPath_.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> variables{"SDL_AUDIODRIVER=dummy",
                                       // libdecor's plugin and its fonts keep memory to the end;
                                       // faketime is loaded before a sanitizer build's runtime.
                                       "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"};
    // The unprivileged user's font cache goes where it may write.
    if (compositor_ == Compositor::sway)
        variables.push_back("XDG_CACHE_HOME=" + (runtimeDir_ / "cache").string());
    variables.insert(variables.end(), extra.begin(), extra.end());
    const int err = open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    program_ = std::make_unique<ChildProcess>(
        SpawnSetup{asUser(argv), environment(variables), -1, err, -1, -1});
    close(err);
}

std::optional<Picture> CompositorRun::screenshot() {
    std::optional<Picture> picture;
    if (compositor_ == Compositor::weston) {
        // weston's X window lies at the top left of the X screen.
        if (const auto screen = x_.screenPicture())
            picture = cropPicture(*screen, 0, 0, width_, height_);
    } else {
        const auto shot = runCommand(asUser({"grim", "-t", "ppm", "-"}), environment({}), 15);
        if (shot.status == 0) picture = parsePpm(shot.output);
    }
    if (picture) lastSeen_ = describe(*picture);
    return picture;
}

bool CompositorRun::typeKey(const std::string& key) {
    // Through XTest, not sent to weston's window: weston follows the X server's modifiers, which
    // a sent event leaves as they were, so Shift and Alt would not reach the program.
    if (compositor_ == Compositor::weston)
        return runCommand({"xdotool", "key", key}, x_.environment({}), 10).status == 0;
    // wtype names keys as xkbcommon does; "alt+Return" is a modifier and a key. Each wtype
    // brings a keyboard of its own, which the program is told of and binds: the key waits a
    // moment for that, or it would reach no keyboard of the program's.
    std::vector<std::string> argv{"wtype", "-s", "300"};
    std::string rest = key;
    for (std::size_t plus; (plus = rest.find('+')) != std::string::npos;) {
        argv.insert(argv.end(), {"-M", rest.substr(0, plus)});
        rest = rest.substr(plus + 1);
    }
    argv.insert(argv.end(), {"-k", rest});
    return runCommand(asUser(argv), environment({}), 10).status == 0;
}

bool CompositorRun::holdKey(const std::string& key, double seconds) {
    const std::string ms = std::to_string(static_cast<int>(seconds * 1000));
    if (compositor_ == Compositor::weston) {
        const auto env = x_.environment({});
        if (runCommand({"xdotool", "keydown", key}, env, 10).status != 0) return false;
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return runCommand({"xdotool", "keyup", key}, env, 10).status == 0;
    }
    return runCommand(asUser({"wtype", "-s", "300", "-P", key, "-s", ms, "-p", key}),
                      environment({}), seconds + 10)
               .status == 0;
}

bool CompositorRun::closeWindow(int pictureRight, int pictureTop) {
    if (compositor_ == Compositor::sway) {
        for (const auto& entry : std::filesystem::directory_iterator(runtimeDir_)) {
            const std::string name = entry.path().filename();
            if (name.rfind("sway-ipc.", 0) == 0)
                return runCommand(asUser({"swaymsg", "-s", entry.path().string(), "kill"}),
                                  environment({}), 10)
                           .status == 0;
        }
        return false;
    }
    // The close button at the right end of the title bar libdecor draws above the picture,
    // clicked as a hand does: the pointer moves within weston's window and comes to rest on the
    // button first. Warped straight onto it, the pointer was at times not taken up by weston
    // (none drawn, the click lost: 4 runs in 24); moved within the window first, 28 in 28
    // closed it.
    const auto env = x_.environment({});
    const bool clicked =
        runCommand({"xdotool", "mousemove", "--window", westonWindow_, "8", "8", "sleep", "0.2",
                    "mousemove", "--window", westonWindow_, std::to_string(pictureRight - 16),
                    std::to_string(pictureTop - 12), "sleep", "0.3", "click", "1"},
                   env, 10)
            .status == 0;
    return clicked;
}

void CompositorRun::killCompositor() {
    if (server_) server_->kill();
}

std::string CompositorRun::programErrors() const {
    return fileText(stderrPath_);
}

std::string CompositorRun::report() const {
    return std::string(compositorName(compositor_)) + "'s log:\n" + fileText(serverLog_) +
           "last screenshot: " + lastSeen_ + "\nprogram's standard error:\n" + programErrors();
}

namespace {

// The credit line's cells, text row 1 from column 1, blanked.
void blankCredit(std::string& indices) {
    const int width = static_cast<int>(std::strlen(creditLine)) * cellWidth;
    for (int y = 0; y < cellHeight; ++y)
        std::fill_n(indices.begin() + y * screenWidth, width, '\0');
}

std::size_t hashOf(const std::string& indices) {
    return std::hash<std::string>{}(indices);
}

} // namespace

RecordedCrawl::RecordedCrawl(int last) {
    MemorySetup setup;
    setup.timeOfDay = fixedTimeOfDay;
    setup.maxFrames = last;
    setup.observer = [this](Moment moment, double, const Screen& screen) {
        if (moment.phase != Phase::crawl) return;
        std::string indices(screen.pixels.begin(), screen.pixels.end());
        whole_.emplace(hashOf(indices), moment.number);
        blankCredit(indices);
        underCredit_.emplace(hashOf(indices), moment.number);
    };
    MemoryPlatform platform(setup);
    auto sv = std::make_unique<Services>();
    auto st = std::make_unique<AnimationState>();
    useMemoryPlatform(*sv, platform);
    runProgram(*sv, *st);
}

std::optional<int> RecordedCrawl::frameShown(const Picture& picture, bool underCredit) const {
    if (!atWholeScale(picture)) return std::nullopt;
    const int s = picture.scale(), left = picture.originX(), top = picture.originY();
    std::string indices(static_cast<std::size_t>(screenWidth * screenHeight), '\0');
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const Rgb c = picture.at(left + x * s, top + y * s);
            int index = 0;
            while (index < 16 && !(windowColour(index) == c))
                ++index;
            if (index == 16) return std::nullopt;
            indices[static_cast<std::size_t>(y * screenWidth + x)] = static_cast<char>(index);
        }
    if (underCredit) blankCredit(indices);
    const auto& frames = underCredit ? underCredit_ : whole_;
    const auto found = frames.find(hashOf(indices));
    if (found == frames.end()) return std::nullopt;
    return found->second;
}

} // namespace wormfall::testing
