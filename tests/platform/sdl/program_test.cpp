// The real program in a real X server (Xvfb), driven by xdotool and watched through screenshots
// taken with ImageMagick's import; and the same program with no display to be had.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "childProcess.h"

namespace wormfall {
namespace {

using testing::ChildProcess;
using testing::environmentWith;
using testing::runCommand;

using Clock = std::chrono::steady_clock;

bool onCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// The variables through which a program finds a display or picks SDL's drivers: a test sets
// the ones it needs itself.
const std::vector<std::string> displayVariables{"DISPLAY",         "WAYLAND_DISPLAY",
                                                "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER",
                                                "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"};

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wormfall-sdl-XXXXXX");
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
constexpr Rgb black{0, 0, 0}, cyan{0, 170, 170}, red{170, 0, 0}, magenta{170, 0, 170},
    brown{170, 85, 0}, white{255, 255, 255};

struct Picture {
    int width = 0, height = 0;
    std::string rgb; // 3 bytes a pixel
    Rgb at(int x, int y) const {
        const auto i = static_cast<std::size_t>((y * width + x) * 3);
        return {static_cast<unsigned char>(rgb[i]), static_cast<unsigned char>(rgb[i + 1]),
                static_cast<unsigned char>(rgb[i + 2])};
    }
    // The screen's scale and top left in the window, as the window shows it.
    int scale() const { return std::max(1, std::min(width / 640, height / 480)); }
    int originX() const { return (width - 640 * scale()) / 2; }
    int originY() const { return (height - 480 * scale()) / 2; }
};

// A binary PPM (P6, 8 bits a channel), as `import ... ppm:-` writes it.
std::optional<Picture> parsePpm(const std::string& data) {
    std::size_t at = 0;
    const auto field = [&]() -> std::string {
        for (;;) {
            while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at])))
                ++at;
            if (at < data.size() && data[at] == '#')
                while (at < data.size() && data[at] != '\n')
                    ++at;
            else
                break;
        }
        const std::size_t start = at;
        while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at])))
            ++at;
        return data.substr(start, at - start);
    };
    if (field() != "P6") return std::nullopt;
    Picture picture;
    picture.width = std::atoi(field().c_str());
    picture.height = std::atoi(field().c_str());
    if (field() != "255" || picture.width <= 0 || picture.height <= 0) return std::nullopt;
    ++at; // the one whitespace byte before the pixels
    const auto size = static_cast<std::size_t>(picture.width * picture.height * 3);
    if (data.size() < at + size) return std::nullopt;
    picture.rgb = data.substr(at, size);
    return picture;
}

// Counts of the colours in a window picture, over the whole screen or a part of it (in screen
// pixels; each counts once, however large the scale).
struct ColourCount {
    int black = 0, cyan = 0, red = 0, magenta = 0, brown = 0, white = 0, other = 0;
    int worms() const { return cyan + red + magenta + brown; }
};

ColourCount countColours(const Picture& picture, int x0, int y0, int width, int height) {
    ColourCount count;
    const int s = picture.scale();
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) {
            const Rgb c = picture.at(picture.originX() + x * s, picture.originY() + y * s);
            if (c == black)
                ++count.black;
            else if (c == cyan)
                ++count.cyan;
            else if (c == red)
                ++count.red;
            else if (c == magenta)
                ++count.magenta;
            else if (c == brown)
                ++count.brown;
            else if (c == white)
                ++count.white;
            else
                ++count.other;
        }
    return count;
}

std::string describe(const Picture& p) {
    const ColourCount all = countColours(p, 0, 0, 640, 480);
    return std::to_string(p.width) + "x" + std::to_string(p.height) + ", worm pixels " +
           std::to_string(all.worms()) + ", white " + std::to_string(all.white) + ", other " +
           std::to_string(all.other) + ", red in the credit cells " +
           std::to_string(countColours(p, 0, 0, 30 * 8, 16).red);
}

// Xvfb on a display number of its own choosing, and the program in it. Everything started is
// killed by its pid when the run goes out of scope.
class WindowRun {
  public:
    WindowRun() = default;
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;
    ~WindowRun() {
        program_.reset();
        if (server_) server_->terminate(5);
    }

    // Returns an empty string, or why the X server or the tools are not to be had. The server
    // runs with -noreset: otherwise it resets whenever its last client leaves, and a program
    // connecting just then is turned away.
    std::string startServer(const std::filesystem::path& dir) {
        for (const char* tool : {"xdotool", "import"})
            if (runCommand({tool, "--version"}, environmentWith({}, {}), 10).status != 0)
                return std::string(tool) + " is not to be had";
        return tryServer(dir / "xvfb.txt");
    }

    std::vector<std::string> environment(const std::vector<std::string>& extra) const {
        std::vector<std::string> added{"DISPLAY=" + display_};
        added.insert(added.end(), extra.begin(), extra.end());
        return environmentWith(displayVariables, added);
    }

    void startProgram(const std::filesystem::path& dir) {
        stderrPath_ = dir / "stderr.txt";
        // In a sanitizer build: the desktop bus library that SDL starts on X11 keeps its global
        // state until the process ends; that is not the program's leak.
        const std::filesystem::path suppressions = dir / "leaks.supp";
        std::ofstream(suppressions) << "leak:libdbus-1.so\n";
        const int err = open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        program_ = std::make_unique<ChildProcess>(testing::SpawnSetup{
            {WORMFALL_PROGRAM},
            environment({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + (dir / "tone.raw").string(),
                         "LSAN_OPTIONS=suppressions=" + suppressions.string()}),
            -1,
            err,
            -1,
            -1});
        close(err);
    }

    // The program's window id once it is shown, or empty.
    std::string findWindow(double seconds) {
        const auto giveUp = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < giveUp && program_->running()) {
            const auto found = runCommand(
                {"xdotool", "search", "--onlyvisible", "--name", "^wormfall$"}, environment({}), 5);
            if (found.status == 0 && !found.output.empty()) {
                window_ = found.output.substr(0, found.output.find('\n'));
                return window_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    std::optional<Picture> screenshot() {
        const auto shot =
            runCommand({"import", "-window", window_, "-depth", "8", "ppm:-"}, environment({}), 15);
        if (shot.status != 0) return std::nullopt;
        return parsePpm(shot.output);
    }

    // Takes screenshots until one passes `test`, for at most `seconds`.
    template <typename Test> std::optional<Picture> awaitPicture(double seconds, Test test) {
        const auto giveUp = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < giveUp && program_->running()) {
            auto picture = screenshot();
            if (picture) lastSeen_ = describe(*picture);
            if (picture && test(*picture)) return picture;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    bool typeKey(const std::string& key) {
        return runCommand({"xdotool", "key", "--window", window_, key}, environment({}), 10)
                   .status == 0;
    }

    bool resize(int width, int height) {
        return runCommand({"xdotool", "windowsize", window_, std::to_string(width),
                           std::to_string(height)},
                          environment({}), 10)
                   .status == 0;
    }

    ChildProcess& program() { return *program_; }
    std::string programErrors() const { return fileText(stderrPath_); }
    // For a failure message: the last screenshot taken and what the program wrote.
    std::string report() const {
        const auto answer = runCommand({"xdotool", "getdisplaygeometry"}, environment({}), 10);
        return "X server " + display_ + (answer.status == 0 ? " answers" : " does not answer") +
               ", its log:\n" + fileText(serverLog_) + "last screenshot: " + lastSeen_ +
               "\nprogram's standard error:\n" + programErrors();
    }

  private:
    std::string tryServer(const std::filesystem::path& log) {
        serverLog_ = log;
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return "no pipe";
        const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        constexpr int displayFd = 37;
        server_ = std::make_unique<ChildProcess>(
            testing::SpawnSetup{{"Xvfb", "-displayfd", std::to_string(displayFd), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                                environmentWith({}, {}),
                                -1,
                                err,
                                ends[1],
                                displayFd});
        close(ends[1]);
        close(err);
        const std::string number = testing::readPipe(ends[0], 15.0, '\n');
        close(ends[0]);
        if (!server_->started()) return "Xvfb could not be started (is it installed?)";
        if (number.empty() || number.back() != '\n')
            return "Xvfb reported no display number: " + fileText(log);
        display_ = ":" + number.substr(0, number.size() - 1);
        const auto answer = runCommand({"xdotool", "getdisplaygeometry"}, environment({}), 10);
        if (answer.status != 0 || !server_->running())
            return "Xvfb on " + display_ + " does not answer: " + fileText(log);
        return {};
    }

    // Declared first, so the program goes before its X server.
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> program_;
    std::string display_;
    std::string window_;
    std::filesystem::path stderrPath_;
    std::string lastSeen_ = "none";
    std::filesystem::path serverLog_;
};

#define START_OR_SKIP(run, dir)                                                                    \
    do {                                                                                           \
        const std::string why = (run).startServer((dir).path);                                     \
        if (!why.empty()) {                                                                        \
            if (onCi()) FAIL() << why;                                                             \
            GTEST_SKIP() << "no X server for the window tests: " << why;                           \
        }                                                                                          \
    } while (false)

// The crawl in the window shows only the worms' four colours on black, the plain "?" the red
// credit line, and a further key runs the finale to its end: status 0, and the tone played.
TEST(ProgramWindow, CrawlCreditFinaleAndTone) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    WindowRun run;
    START_OR_SKIP(run, dir);
    run.startProgram(dir.path);
    ASSERT_FALSE(run.findWindow(20).empty()) << run.report();

    const auto crawl = run.awaitPicture(
        15, [](const Picture& p) { return countColours(p, 0, 0, 640, 480).worms() >= 300; });
    ASSERT_TRUE(crawl) << "no worms seen\n" << run.report();
    const ColourCount colours = countColours(*crawl, 0, 0, 640, 480);
    EXPECT_EQ(colours.other + colours.white, 0) << "colours other than the worms' and black";
    EXPECT_GT(colours.cyan, 0);
    EXPECT_GT(colours.red, 0);
    EXPECT_GT(colours.magenta, 0);
    EXPECT_GT(colours.brown, 0);

    ASSERT_TRUE(run.typeKey("question"));
    // The credit line: 30 cells of red glyphs on text row 1, far more red than worms bring.
    const auto credit = run.awaitPicture(
        10, [](const Picture& p) { return countColours(p, 0, 0, 30 * 8, 16).red >= 400; });
    ASSERT_TRUE(credit) << "no credit line seen\n" << run.report();

    ASSERT_TRUE(run.typeKey("a"));
    EXPECT_EQ(run.program().waitFor(30), 0) << run.report();

    // The tone as the disk driver took it: about 11 ms of 100 Hz square wave (527 samples at
    // 48 kHz, half-periods of 240, high first), among silence.
    const std::string raw = fileText(dir.path / "tone.raw");
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0)
        ++first;
    ASSERT_LT(first, samples.size()) << "no tone in " << samples.size() << " samples";
    std::size_t sounding = 0, firstHalf = 0;
    for (std::size_t i = first; i < samples.size(); ++i)
        sounding += samples[i] != 0;
    while (first + firstHalf < samples.size() && samples[first + firstHalf] > 0)
        ++firstHalf;
    EXPECT_NEAR(static_cast<double>(sounding), 527, 1);
    EXPECT_EQ(firstHalf, 240u);
    EXPECT_EQ(samples[first], 6554);
}

// Ctrl+Break during the crawl writes "*Break*" and the closing line in white, then a key ends
// the program with status 0.
TEST(ProgramWindow, CtrlBreakWaitsForAKeyThenEnds) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    WindowRun run;
    START_OR_SKIP(run, dir);
    run.startProgram(dir.path);
    ASSERT_FALSE(run.findWindow(20).empty()) << run.report();
    ASSERT_TRUE(run.awaitPicture(
        15, [](const Picture& p) { return countColours(p, 0, 0, 640, 480).worms() >= 300; }));
    ASSERT_TRUE(run.typeKey("ctrl+Pause"));
    // "Hit any key to return to system" is 31 cells of white glyphs.
    const auto ending = run.awaitPicture(
        10, [](const Picture& p) { return countColours(p, 0, 0, 640, 480).white >= 400; });
    ASSERT_TRUE(ending) << "no closing words seen\n" << run.report();
    EXPECT_TRUE(run.program().running()) << "ended without waiting for a key";
    ASSERT_TRUE(run.typeKey("space"));
    EXPECT_EQ(run.program().waitFor(10), 0) << run.report();
}

// A window resized while the program waits for the key after the credit is drawn again at
// the scale that fits now, centred, with a black border, though no new frame is presented.
TEST(ProgramWindow, ResizedWhileWaitingForAKeyIsRedrawn) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    WindowRun run;
    START_OR_SKIP(run, dir);
    run.startProgram(dir.path);
    ASSERT_FALSE(run.findWindow(20).empty()) << run.report();
    ASSERT_TRUE(run.awaitPicture(
        15, [](const Picture& p) { return countColours(p, 0, 0, 640, 480).worms() >= 300; }));
    ASSERT_TRUE(run.typeKey("question"));
    ASSERT_TRUE(run.awaitPicture(10, [](const Picture& p) {
        return countColours(p, 0, 0, 30 * 8, 16).red >= 400;
    })) << run.report();

    ASSERT_TRUE(run.resize(1000, 700));
    const auto resized = run.awaitPicture(10, [](const Picture& p) {
        return p.width == 1000 && p.height == 700 && countColours(p, 0, 0, 30 * 8, 16).red >= 400;
    });
    ASSERT_TRUE(resized) << "not redrawn at the new size\n" << run.report();
    EXPECT_EQ(resized->scale(), 1);
    EXPECT_EQ(resized->originX(), 180);
    int border = 0, blackBorder = 0;
    for (int y = 0; y < resized->height; ++y)
        for (int x = 0; x < resized->width; ++x) {
            const bool inPicture = x >= 180 && x < 180 + 640 && y >= 110 && y < 110 + 480;
            if (inPicture) continue;
            ++border;
            blackBorder += resized->at(x, y) == black;
        }
    EXPECT_EQ(blackBorder, border);
    EXPECT_GE(countColours(*resized, 0, 0, 640, 480).worms(), 300);

    ASSERT_TRUE(run.typeKey("a"));
    EXPECT_EQ(run.program().waitFor(30), 0) << run.report();
}

// SIGTERM (as from the desktop's session end) closes the window and ends with status 0.
TEST(ProgramWindow, TerminationEndsAtOnceWithStatusZero) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    WindowRun run;
    START_OR_SKIP(run, dir);
    run.startProgram(dir.path);
    ASSERT_FALSE(run.findWindow(20).empty()) << run.report();
    ::kill(run.program().pid(), SIGTERM);
    EXPECT_EQ(run.program().waitFor(5), 0) << run.report();
}

// The user's SDL_VIDEODRIVER still chooses the driver: on SDL's dummy driver the program runs
// (no X server needed) until SIGTERM ends it with status 0.
TEST(ProgramOnDummyDriver, RunsUntilTerminated) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    ChildProcess program(
        {{WORMFALL_PROGRAM},
         environmentWith(displayVariables, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}),
         -1,
         ends[1],
         -1,
         -1});
    close(ends[1]);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitFor(1.0), -1) << "ended by itself: " << testing::readPipe(ends[0], 1);
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitFor(5), 0) << testing::readPipe(ends[0], 1);
    close(ends[0]);
}

// With no X server and no Wayland compositor the screen mode cannot be set: the message and
// where it happened on standard error, status 1.
TEST(ProgramWithoutDisplay, FailsInSetGraphicsMode) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    ChildProcess program(
        {{WORMFALL_PROGRAM}, environmentWith(displayVariables, {}), -1, ends[1], -1, -1});
    close(ends[1]);
    ASSERT_TRUE(program.started());
    const std::string errors = testing::readPipe(ends[0], 10.0);
    close(ends[0]);
    EXPECT_EQ(program.waitFor(10), 1) << errors;
    EXPECT_NE(errors.find("Illegal function call"), std::string::npos) << errors;
    EXPECT_NE(errors.find("setGraphicsMode"), std::string::npos) << errors;
}

} // namespace
} // namespace wormfall
