// One run of the real program in a virtual X server of its own (Xvfb on a display number it
// picks itself), watched through ImageMagick's import and typed at with xdotool; with a window
// manager (openbox) where a test asks for one, or inside a Wayland compositor (weston, on its
// X11 backend: its window is the one watched and typed at). Xvfb, the others and the program
// are ended by their own pids when the run goes out of scope, also on a failure.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "childProcess.h"
#include "picture.h"

namespace wormfall::testing {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to);

// CI=true: a missing X server is a failure there, not a reason to skip.
bool onCi();

// The variables through which a program finds a display or picks SDL's drivers: a test sets
// the ones it needs itself.
extern const std::vector<std::string> displayVariables;

std::string fileText(const std::filesystem::path& path);

// A scratch directory of this test's own, removed afterwards.
struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

class WindowRun {
  public:
    WindowRun() = default;
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;
    ~WindowRun();

    // Returns an empty string, or why the X server or the tools are not to be had. The server
    // runs with -noreset: otherwise it resets whenever its last client leaves, and a program
    // connecting just then is turned away. Its root is black (-br), so that a window gone
    // leaves nothing that looks like a picture.
    std::string startServer(const std::filesystem::path& dir);

    // Returns an empty string, or why openbox is not to be had; it runs once it has announced
    // itself on the root window.
    std::string startWindowManager(const std::filesystem::path& dir);
    // Returns an empty string, or why weston is not to be had. The program started after it
    // runs on SDL's Wayland driver in weston, with no X display; the run's window is weston's.
    std::string startCompositor(const std::filesystem::path& dir);

    std::vector<std::string> environment(const std::vector<std::string>& extra) const;

    // The program's tone goes to dir/tone.raw through SDL's disk driver, unless another audio
    // driver is named; `extra` variables ("NAME=value") are set besides, `args` are its own.
    void startProgram(const std::filesystem::path& dir, const std::string& audioDriver = "disk",
                      const std::vector<std::string>& extra = {},
                      const std::vector<std::string>& args = {});

    // The program's window id once it is shown, or empty.
    std::string findWindow(double seconds);
    // Whether any window of the program's name exists, shown or not.
    bool windowListed() const;

    std::optional<Picture> screenshot();
    // The whole screen, as a saver on the root window shows it.
    std::optional<Picture> screenPicture();

    // Takes screenshots until one passes `test`, for at most `seconds` and while the program
    // runs; awaitScreen the same with pictures of the whole screen.
    template <typename Test> std::optional<Picture> awaitPicture(double seconds, Test test) {
        return awaitTaken(seconds, test, [this] { return screenshot(); });
    }
    template <typename Test> std::optional<Picture> awaitScreen(double seconds, Test test) {
        return awaitTaken(seconds, test, [this] { return screenPicture(); });
    }

    bool typeKey(const std::string& key);
    bool resize(int width, int height);

    // Ends the X server, or the compositor, under the running program (SIGTERM: the server
    // closes every connection).
    void stopServer();
    void stopCompositor();

    ChildProcess& program() { return *program_; }
    ChildProcess& server() { return *server_; }
    Clock::time_point programStarted() const { return programStarted_; }
    const std::string& display() const { return display_; }
    const std::string& window() const { return window_; }
    std::string programErrors() const;
    // For a failure message: the last screenshot taken and what the program wrote.
    std::string report() const;

  private:
    std::string tryServer(const std::filesystem::path& log);
    template <typename Test, typename Take>
    std::optional<Picture> awaitTaken(double seconds, Test test, Take take) {
        const auto giveUp = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < giveUp && program_->running()) {
            auto picture = take();
            if (picture && test(*picture)) return picture;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    // Declared first, so the program goes before the others and they before their X server.
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> manager_;
    std::filesystem::path managerLog_;
    std::unique_ptr<ChildProcess> compositor_;
    std::unique_ptr<ChildProcess> program_;
    std::filesystem::path runtimeDir_; // weston's, which holds its socket
    std::string waylandDisplay_;
    Clock::time_point programStarted_{};
    std::string display_;
    std::string window_;
    std::filesystem::path stderrPath_;
    std::string lastSeen_ = "none";
    std::filesystem::path serverLog_;
    std::filesystem::path compositorLog_;
};

// A window test: a scratch directory and a run whose X server (and window manager or
// compositor, when asked for) is up before the test begins. With none to be had the test is
// skipped, or fails on CI. A test names its suite after
// this fixture through an alias (`using ProgramWindow = WindowTest;`).
// What runs in the X server besides the program, started before the test begins.
enum class Desktop { bare, windowManager, compositor };

class WindowTest : public ::testing::Test {
  protected:
    explicit WindowTest(Desktop desktop = Desktop::bare) : desktop_(desktop) {}
    void SetUp() override;

    // The program's window, shown within 20 seconds. Called with ASSERT_NO_FATAL_FAILURE.
    void awaitWindow();
    // The window, then the crawl seen within 15 seconds; its first picture is kept in `crawl`.
    void awaitCrawl();
    // Starts the program (audio driver and variables as for WindowRun::startProgram) and waits
    // for its window and the crawl.
    void startToCrawl(const std::string& audioDriver = "disk",
                      const std::vector<std::string>& extra = {},
                      const std::vector<std::string>& args = {});

    // Declared first, so the run ends before its directory is removed.
    TempDir dir;
    WindowRun run;
    std::optional<Picture> crawl;

  private:
    // Skips the test for want of a tool or a server, or fails it on CI, when `why` says one.
    void requireNoProblem(const std::string& why);

    Desktop desktop_;
};

} // namespace wormfall::testing
