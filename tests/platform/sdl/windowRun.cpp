#include "windowRun.h"

#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "xClient.h"

namespace wormfall::testing {

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    // A duration counted in double keeps the fraction: 1500 ms gives 1.5. The result is negative
    // when `to` is the earlier one.
    return std::chrono::duration<double>(to - from).count();
}

bool onCi() {
    const char* ci = std::getenv("CI");
    // Only the exact text "true" counts; unset, "1" or "TRUE" do not. The null test must come
    // first, since a std::string cannot be made from a null pointer.
    return ci && std::string(ci) == "true";
}

// A const at namespace scope is private to its source file unless declared extern first, so this
// definition relies on the header's declaration being included above.
const std::vector<std::string> displayVariables{"DISPLAY",         "WAYLAND_DISPLAY",
                                                "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER",
                                                "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"};

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // For a missing or empty file this only sets the failbit of `text`, and str() still returns an
    // empty string, so callers can put the result into a message without checking.
    text << in.rdbuf();
    return text.str();
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wormfall-sdl-XXXXXX");
    // mkdtemp writes the chosen name over the six X's in place, hence the mutable string. On
    // failure `path` stays empty, which is how users of the directory notice.
    if (mkdtemp(pattern.data())) path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code form reports a failed removal without throwing, and an exception leaving a
    // destructor would end the whole test process.
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

WindowRun::~WindowRun() {
    // Ended here by hand, because the members' own destruction only begins after this body. The
    // other pointers are null when their start function was never called.
    program_.reset();
    if (compositor_) compositor_->terminate(5);
    if (manager_) manager_->terminate(5);
    if (server_) server_->terminate(5);
}

std::string WindowRun::startServer(const std::filesystem::path& dir) {
    for (const char* tool : {"xdotool", "import"})
        if (runCommand({tool, "--version"}, environmentWith({}, {}), 10).status != 0)
            return std::string(tool) + " is not to be had";
    return tryServer(dir / "xvfb.txt");
}

std::string WindowRun::startWindowManager(const std::filesystem::path& dir) {
    managerLog_ = dir / "openbox.txt";
    const int err = open(managerLog_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    manager_ = std::make_unique<ChildProcess>(
        SpawnSetup{{"openbox", "--sm-disable"}, environment({}), -1, err, -1, -1});
    close(err);
    if (!manager_->started()) return "openbox could not be started (is it installed?)";
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < giveUp && manager_->running()) {
        const auto found =
            runCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, environment({}), 5);
        if (found.status == 0 && found.output.find("window id") != std::string::npos) {
            // Seen under load and in a fresh root: a window mapped just after openbox had set
            // that property was never framed nor mapped.
            if (managesWindows(display_, 30)) return {};
            return "openbox frames no window: " + fileText(managerLog_);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "openbox did not start: " + fileText(dir / "openbox.txt");
}

std::string WindowRun::startCompositor(const std::filesystem::path& dir) {
    // A runtime directory of its own, as the Wayland libraries want it: private to the user.
    runtimeDir_ = dir / "runtime";
    std::filesystem::create_directory(runtimeDir_);
    std::filesystem::permissions(runtimeDir_, std::filesystem::perms::owner_all);
    // Being non-empty is also the sign by which startProgram chooses Wayland.
    waylandDisplay_ = "wormfall-test";
    compositorLog_ = dir / "weston.txt";
    const int err = open(compositorLog_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // No idle time: weston would otherwise fade its output to black after five minutes.
    compositor_ = std::make_unique<ChildProcess>(SpawnSetup{
        {"weston", "--backend=x11-backend.so", "--use-pixman", "--no-config", "--idle-time=0",
         "--width=1280", "--height=1024", "--socket=" + waylandDisplay_},
        environment({"XDG_RUNTIME_DIR=" + runtimeDir_.string()}),
        -1,
        err,
        -1,
        -1});
    close(err);
    if (!compositor_->started()) return "weston could not be started (is it installed?)";
    const auto giveUp = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < giveUp && compositor_->running()) {
        const auto found =
            runCommand({"xdotool", "search", "--class", "^Weston Compositor$"}, environment({}), 5);
        // Both are needed: the window for screenshots and keys, the socket for the program to
        // connect to. Either one alone does not end the wait.
        if (found.status == 0 && !found.output.empty() &&
            std::filesystem::exists(runtimeDir_ / waylandDisplay_)) {
            // xdotool prints one id per line and the first is taken: "123\n456\n" gives "123".
            // Without a newline, find returns npos and the whole text is kept.
            window_ = found.output.substr(0, found.output.find('\n'));
            // The pointer out of the way, on weston's panel at the top left, where no window
            // goes: weston places a new window anywhere, and the pointer is drawn over it.
            if (runCommand({"xdotool", "mousemove", "--window", window_, "0", "0"}, environment({}),
                           10)
                    .status != 0)
                return "the pointer could not be moved";
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "weston did not start: " + fileText(compositorLog_);
}

// Reads `display_`, so it is of use only after the server has reported its number; before that it
// yields a bare "DISPLAY=".
std::vector<std::string> WindowRun::environment(const std::vector<std::string>& extra) const {
    std::vector<std::string> added{"DISPLAY=" + display_};
    added.insert(added.end(), extra.begin(), extra.end());
    return environmentWith(displayVariables, added);
}

// Reports no failure itself: findWindow and awaitPicture stop waiting once the program no longer
// runs. On a second call the new process is created before the old ChildProcess is destroyed, and
// the error file starts empty again.
void WindowRun::startProgram(const std::filesystem::path& dir, const std::string& audioDriver,
                             const std::vector<std::string>& extra,
                             const std::vector<std::string>& args) {
    stderrPath_ = dir / "stderr.txt";
    // In a sanitizer build: the desktop bus library that SDL starts on X11 keeps its global
    // state until the process ends; that is not the program's leak.
    const std::filesystem::path suppressions = dir / "leaks.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    // Without the list of suppressions used, which would be more lines on standard error.
    std::vector<std::string> variables{"SDL_AUDIODRIVER=" + audioDriver,
                                       "LSAN_OPTIONS=suppressions=" + suppressions.string() +
                                           ":print_suppressions=0"};
    if (audioDriver == "disk")
        variables.push_back("SDL_DISKAUDIOFILE=" + (dir / "tone.raw").string());
    // In weston no X display is left to fall back on. In a sanitizer build: the libraries SDL
    // loads there (Mesa's EGL, libdecor with pango and fontconfig) keep memory to the end, some
    // of it from modules already unloaded, which no suppression can name; the program's own
    // code is checked for leaks in the X11 runs.
    if (!waylandDisplay_.empty())
        variables.insert(variables.end(),
                         {"WAYLAND_DISPLAY=" + waylandDisplay_,
                          "XDG_RUNTIME_DIR=" + runtimeDir_.string(), "SDL_VIDEODRIVER=wayland",
                          "ASAN_OPTIONS=detect_leaks=0"});
    variables.insert(variables.end(), extra.begin(), extra.end());
    std::vector<std::string> argv{WORMFALL_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    const int err = open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Taken before the process is created, so times measured from it include the launch.
    programStarted_ = Clock::now();
    program_ = std::make_unique<ChildProcess>(
        SpawnSetup{argv,
                   waylandDisplay_.empty() ? environment(variables)
                                           : environmentWith(displayVariables, variables),
                   -1, err, -1, -1});
    close(err);
}

// Needs startProgram first, as `program_` is used unchecked. `window_` changes only on a match; an
// empty return leaves the earlier id in place. The anchors in the pattern keep out titles that
// merely contain the name.
std::string WindowRun::findWindow(double seconds) {
    const auto giveUp = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < giveUp && program_->running()) {
        const auto found = runCommand(
            {"xdotool", "search", "--onlyvisible", "--name", "^wormfall$"}, environment({}), 5);
        if (found.status == 0 && !found.output.empty()) {
            window_ = found.output.substr(0, found.output.find('\n'));
            return window_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

// Unlike findWindow it looks once and leaves `window_` alone. False is also the answer when the
// search itself fails.
bool WindowRun::windowListed() const {
    const auto found =
        runCommand({"xdotool", "search", "--name", "^wormfall$"}, environment({}), 5);
    return found.status == 0 && !found.output.empty();
}

std::optional<Picture> WindowRun::screenshot() {
    // The whole screen, cut to the window: import asked for a window that has just gone
    // waits for a mouse click to choose another one instead.
    const auto area = windowArea(display_, window_);
    if (!area) return std::nullopt;
    const auto screen = screenPicture();
    if (!screen) return std::nullopt;
    Picture picture = cropPicture(*screen, area->x, area->y, area->width, area->height);
    if (picture.width <= 0 || picture.height <= 0) return std::nullopt;
    // Replaces the description of the whole screen that screenPicture has just stored, so that
    // report() speaks of the window. When the crop is empty, the screen's description stays.
    lastSeen_ = describe(picture);
    return picture;
}

bool WindowRun::typeKey(const std::string& key) {
    const bool typed =
        runCommand({"xdotool", "key", "--window", window_, key}, environment({}), 10).status == 0;
    // With no program started, a failed key cannot be explained by the program ending, so the
    // failure stands.
    if (typed || !program_) return typed;
    // A key that ends the program can take the window away before xdotool lets the key go,
    // which xdotool reports as a failure: the key did arrive if the program is on its way out.
    const auto giveUp = Clock::now() + std::chrono::seconds(2);
    while (program_->running() && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // After a failed xdotool call, true therefore means the program ended within the two seconds,
    // whatever ended it.
    return !program_->running();
}

// True means that xdotool sent the request, not that the window already has the new size: without
// --sync it does not wait for the change.
bool WindowRun::resize(int width, int height) {
    return runCommand(
               {"xdotool", "windowsize", window_, std::to_string(width), std::to_string(height)},
               environment({}), 10)
               .status == 0;
}

std::optional<Picture> WindowRun::screenPicture() {
    const auto shot =
        runCommand({"import", "-window", "root", "-depth", "8", "ppm:-"}, environment({}), 15);
    if (shot.status != 0) return std::nullopt;
    auto screen = parsePpm(shot.output);
    if (screen) lastSeen_ = describe(*screen);
    return screen;
}

void WindowRun::stopServer() {
    if (server_) server_->terminate(5);
}

void WindowRun::stopCompositor() {
    if (compositor_) compositor_->terminate(5);
}

std::string WindowRun::programErrors() const {
    return fileText(stderrPath_);
}

std::string WindowRun::report() const {
    const auto answer = runCommand({"xdotool", "getdisplaygeometry"}, environment({}), 10);
    std::string text = "X server " + display_ +
                       (answer.status == 0 ? " answers" : " does not answer") + ", its log:\n" +
                       fileText(serverLog_);
    if (compositor_) text += "weston's log:\n" + fileText(compositorLog_);
    if (!managerLog_.empty()) {
        text += "openbox's log:\n" + fileText(managerLog_);
        // Where a window that was never seen is, if it is at all.
        const auto windows =
            runCommand({"sh", "-c",
                        "for w in $(xdotool search --name '^wormfall$'); do xwininfo -id $w | "
                        "grep -E 'Window id|Absolute|Width|Height|Map State'; done"},
                       environment({}), 10);
        text += "windows named wormfall:\n" + windows.output;
    }
    return text + "last screenshot: " + lastSeen_ + "\nprogram's standard error:\n" +
           programErrors();
}

std::string WindowRun::tryServer(const std::filesystem::path& log) {
    serverLog_ = log;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return "no pipe";
    const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The number in Xvfb's arguments and the one in the SpawnSetup must agree: Xvfb writes its
    // display number to this descriptor, which is the pipe's write end in the child.
    constexpr int displayFd = 37;
    server_ = std::make_unique<ChildProcess>(
        SpawnSetup{{"Xvfb", "-displayfd", std::to_string(displayFd), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp", "-noreset", "-br"},
                   environmentWith({}, {}),
                   -1,
                   err,
                   ends[1],
                   displayFd});
    // Must come before the read: while the parent holds a write end, the pipe gives no end of
    // file, and an Xvfb that exits without a word would go unnoticed until the time is up.
    close(ends[1]);
    close(err);
    const std::string number = readPipe(ends[0], 15.0, '\n');
    close(ends[0]);
    if (!server_->started()) return "Xvfb could not be started (is it installed?)";
    // The newline proves the number is complete; a lone "9" could be the start of "99\n".
    if (number.empty() || number.back() != '\n')
        return "Xvfb reported no display number: " + fileText(log);
    // Drops the newline: "99\n" becomes ":99".
    display_ = ":" + number.substr(0, number.size() - 1);
    const auto answer = runCommand({"xdotool", "getdisplaygeometry"}, environment({}), 10);
    if (answer.status != 0 || !server_->running())
        return "Xvfb on " + display_ + " does not answer: " + fileText(log);
    return {};
}

void WindowTest::SetUp() {
    ASSERT_FALSE(dir.path.empty());
    requireNoProblem(run.startServer(dir.path));
    // A fatal failure or a skip inside requireNoProblem returns only from that method. Without
    // this check SetUp would go on to start a window manager with no server.
    if (HasFatalFailure() || IsSkipped()) return;
    if (desktop_ == Desktop::windowManager) requireNoProblem(run.startWindowManager(dir.path));
    if (desktop_ == Desktop::compositor) requireNoProblem(run.startCompositor(dir.path));
}

void WindowTest::requireNoProblem(const std::string& why) {
    if (why.empty()) return;
    // FAIL and GTEST_SKIP both return from the function they stand in, so the skip is not reached
    // after a failure, and the method has to return void.
    if (onCi()) FAIL() << why;
    GTEST_SKIP() << "not to be had for the window tests: " << why;
}

void WindowTest::awaitWindow() {
    // Generous: on a loaded machine a window manager has been seen to take long to map it.
    ASSERT_FALSE(run.findWindow(60).empty()) << run.report();
}

void WindowTest::awaitCrawl() {
    // An ASSERT in awaitWindow leaves only awaitWindow; this wrapper passes the failure on, so no
    // picture is awaited from a window that was not found.
    ASSERT_NO_FATAL_FAILURE(awaitWindow());
    crawl = run.awaitPicture(15, crawling);
    ASSERT_TRUE(crawl) << "no worms seen\n" << run.report();
}

void WindowTest::startToCrawl(const std::string& audioDriver, const std::vector<std::string>& extra,
                              const std::vector<std::string>& args) {
    run.startProgram(dir.path, audioDriver, extra, args);
    // The two waits add up, so a program that shows nothing useful can hold a test for about 35
    // seconds: 20 for the window and 15 for the crawl.
    ASSERT_NO_FATAL_FAILURE(awaitCrawl());
}

} // namespace wormfall::testing
