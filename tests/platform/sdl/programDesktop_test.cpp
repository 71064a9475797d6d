// The real program on the desktop: its command line (read before any window is opened), its
// window's icon, and the whole screen under a window manager (openbox in Xvfb): Alt+Enter
// switches either way without reaching the animation, the picture stays at a whole scale with
// black around it and the pointer hidden, and the window comes back as it was.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/windowIcon.h"
#include "childProcess.h"
#include "platform/present/palette.h"
#include "windowRun.h"
#include "xClient.h"

namespace wormfall {
namespace {

using namespace testing;

struct Ended {
    int status = -1;
    std::string out, err;
};

// Runs the program with `args` and no display at all, its output sent to `to` (a file there).
Ended runWithoutDisplay(const std::vector<std::string>& args, const TempDir& dir,
                        const std::string& to = "") {
    const auto outPath = to.empty() ? dir.path / "out.txt" : std::filesystem::path(to);
    const auto errPath = dir.path / "err.txt";
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<std::string> argv{WORMFALL_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    Ended ended;
    {
        ChildProcess program({argv, environmentWith(displayVariables, {}), out, err, -1, -1});
        close(out);
        close(err);
        ended.status = program.waitFor(10);
    }
    if (to.empty()) ended.out = fileText(outPath);
    ended.err = fileText(errPath);
    return ended;
}

// Help and version are written and the program ends, 0; anything malformed is one line on
// standard error and status 2; help that cannot be written is status 1. None of them looks
// for a display (there is none: opening one would be status 1 and "Illegal function call").
TEST(ProgramCommandLine, HelpVersionAndMalformedOptionsEndBeforeAnyWindow) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const Ended help = runWithoutDisplay({"--help"}, dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Fifty worms crawl", 0), 0u) << help.out;
    for (const char* option : {"--help", "--version", "--fullscreen", "--scale N"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.err, "");

    const Ended version = runWithoutDisplay({"--version"}, dir);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("wormfall ") + WORMFALL_VERSION + "\n");
    EXPECT_EQ(version.err, "");

    const std::pair<std::vector<std::string>, std::string> malformed[] = {
        {{"foo"}, "wormfall: foo: not an option (see --help)\n"},
        {{"--scale=0x10"},
         "wormfall: --scale: malformed value '0x10' (a whole number from 1 to 16; see --help)\n"},
        {{"--fullscreen", "--bogus"}, "wormfall: --bogus: unknown option (see --help)\n"},
    };
    for (const auto& [args, line] : malformed) {
        const Ended refused = runWithoutDisplay(args, dir);
        EXPECT_EQ(refused.status, 2) << args[0];
        EXPECT_EQ(refused.err, line);
        EXPECT_EQ(refused.out, "");
    }

    const Ended full = runWithoutDisplay({"--help"}, dir, "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "wormfall: cannot write to standard output: No space left on device\n");
}

using ProgramIcon = WindowTest;

// The window's icon (_NET_WM_ICON, read with xprop) is the figure's block as the rise shows
// it, each pixel a square of iconScale, opaque.
TEST_F(ProgramIcon, IsTheFigureAtTwiceItsSize) {
    run.startProgram(dir.path);
    ASSERT_NO_FATAL_FAILURE(awaitWindow());
    const auto read = runCommand(
        {"xprop", "-id", run.window(), "-f", "_NET_WM_ICON", "32c", "=$0+", "_NET_WM_ICON"},
        run.environment({}), 10);
    ASSERT_EQ(read.status, 0) << read.output;
    const std::size_t values = read.output.find('=');
    ASSERT_NE(values, std::string::npos) << read.output;
    std::istringstream numbers(read.output.substr(values + 1));
    std::vector<std::uint32_t> icon;
    for (std::string number; std::getline(numbers, number, ',');)
        icon.push_back(static_cast<std::uint32_t>(std::stoul(number)));

    const FigureBlock block = figureBlock();
    ASSERT_GE(icon.size(), 2u);
    ASSERT_EQ(icon[0], static_cast<std::uint32_t>(block.width * iconScale));
    ASSERT_EQ(icon[1], static_cast<std::uint32_t>(block.height * iconScale));
    ASSERT_EQ(icon.size(), 2 + icon[0] * icon[1]);
    int wrong = 0, white = 0;
    for (std::uint32_t y = 0; y < icon[1]; ++y)
        for (std::uint32_t x = 0; x < icon[0]; ++x) {
            const std::uint8_t index = block.colours[y / iconScale * block.width + x / iconScale];
            const VgaColour c = vgaPalette[index];
            const std::uint32_t argb = 0xff000000u | c.red << 16 | c.green << 8 | c.blue;
            wrong += icon[2 + y * icon[0] + x] != argb;
            white += index == 15;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(white, figureWhitePixels() * iconScale * iconScale);
}

// Window tests under openbox, which carries out what SDL asks of the whole screen.
class ProgramFullscreen : public WindowTest {
  protected:
    ProgramFullscreen() : WindowTest(Desktop::windowManager) {}

    // The whole 1280 x 1024 screen, shot until it shows the crawl at scale 2 with black around
    // (a shot taken while the window grows shows a bit of both sizes).
    void awaitWholeScreen() {
        const auto shown = run.awaitPicture(10, [&](const Picture& p) {
            const auto area = windowArea(run.display(), run.window());
            return area && area->x == 0 && area->y == 0 && p.width == 1280 && p.height == 1024 &&
                   crawling(p) && atWholeScale(p);
        });
        ASSERT_TRUE(shown) << "not the crawl on the whole screen at a whole scale\n"
                           << run.report();
        EXPECT_EQ(shown->scale(), 2);
        EXPECT_EQ(pointerShown(run.display()), false);
    }

    // The window 640 x 480 (at `at`, when given), with the crawl in it and the pointer shown
    // over it.
    void awaitSmallWindow(std::optional<WindowArea> at) {
        const auto shown = run.awaitPicture(10, [&](const Picture& p) {
            const auto area = windowArea(run.display(), run.window());
            return area && (!at || (area->x == at->x && area->y == at->y)) && p.width == 640 &&
                   p.height == 480 && crawling(p) && atWholeScale(p);
        });
        ASSERT_TRUE(shown) << "the window did not come back\n" << run.report();
        ASSERT_EQ(runCommand({"xdotool", "mousemove", "--window", run.window(), "20", "20"},
                             run.environment({}), 10)
                      .status,
                  0);
        EXPECT_EQ(pointerShown(run.display()), true);
    }
};

// Alt+Enter fills the screen and a second one brings the window back where it was moved to.
// The crawl goes on all the while ("?" then shows the credit line, which only the crawl's
// poll does), and F11 is an animation key like any other: it ends the wait that follows.
TEST_F(ProgramFullscreen, AltEnterSwitchesEitherWayAndTheCrawlGoesOn) {
    ASSERT_NO_FATAL_FAILURE(startToCrawl("disk", {}, {"--scale", "1"}));
    ASSERT_EQ(
        runCommand({"xdotool", "windowmove", run.window(), "150", "200"}, run.environment({}), 10)
            .status,
        0);
    const auto moved = run.awaitPicture(10, [&](const Picture&) {
        const auto area = windowArea(run.display(), run.window());
        return area && area->x != 0 && area->y != 0;
    });
    ASSERT_TRUE(moved) << run.report();
    const WindowArea before = *windowArea(run.display(), run.window());

    ASSERT_TRUE(run.typeKey("alt+Return"));
    ASSERT_NO_FATAL_FAILURE(awaitWholeScreen());
    ASSERT_TRUE(run.typeKey("alt+Return"));
    ASSERT_NO_FATAL_FAILURE(awaitSmallWindow(before));

    ASSERT_TRUE(run.typeKey("question"));
    ASSERT_TRUE(
        run.awaitPicture(10, [](const Picture& p) { return lookForCredit(p).wrongPixels == 0; }))
        << "no credit line: the crawl had ended\n"
        << run.report();
    ASSERT_TRUE(run.typeKey("F11"));
    EXPECT_EQ(run.program().waitFor(30), 0) << run.report();
}

// --fullscreen starts on the whole screen; Alt+Enter then gives the window of --scale.
TEST_F(ProgramFullscreen, StartsOnTheWholeScreenWhenAsked) {
    run.startProgram(dir.path, "disk", {}, {"--fullscreen", "--scale=1"});
    ASSERT_NO_FATAL_FAILURE(awaitWindow());
    ASSERT_NO_FATAL_FAILURE(awaitWholeScreen());
    ASSERT_TRUE(run.typeKey("alt+Return"));
    ASSERT_NO_FATAL_FAILURE(awaitSmallWindow(std::nullopt));
    ASSERT_TRUE(run.typeKey("a"));
    EXPECT_EQ(run.program().waitFor(30), 0) << run.report();
}

} // namespace
} // namespace wormfall
