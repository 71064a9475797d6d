// The real program on SDL's Wayland driver, in weston (on its X11 backend inside Xvfb, whose
// screen shows weston's output): the crawl is seen in a window and on the whole screen, a key
// typed into weston's window reaches it, and where no way of showing the picture is left, or
// the compositor goes away, the program says so and fails.
#include <gtest/gtest.h>

#include <string>

#include "windowRun.h"

namespace wormfall {
namespace {

using namespace testing;

class ProgramOnWayland : public WindowTest {
  protected:
    ProgramOnWayland() : WindowTest(Desktop::compositor) {}
};

// Where the program's picture lies on weston's output.
Picture programPart(const Picture& p) {
    const PictureBox b = programBox(p);
    return cropPicture(p, b.left, b.top, b.right - b.left, b.bottom - b.top);
}

// The crawl exactly: the worms' colours on black and nothing else, each screen pixel a whole
// square.
bool crawlingExactly(const Picture& p) {
    const ColourCount colours = countColours(p, 0, 0, screenWidth, screenHeight);
    return crawling(p) && colours.other + colours.white == 0 && atWholeScale(p);
}

// The crawl in a 640 x 480 window, then on the whole output at scale 2 after Alt+Enter (the
// renderer scales without blurring), and a key typed into weston's window ends it.
TEST_F(ProgramOnWayland, CrawlIsSeenOnTheWholeScreenTooAndAKeyEndsIt) {
    run.startProgram(dir.path, "disk", {}, {"--scale", "1"});
    const auto window = run.awaitPicture(20, [](const Picture& p) {
        const Picture part = programPart(p);
        return part.width == 640 && part.height == 480 && crawlingExactly(part);
    });
    ASSERT_TRUE(window) << "no window of worms on weston's output\n" << run.report();

    ASSERT_TRUE(run.typeKey("alt+Return"));
    const auto whole = run.awaitPicture(10, [](const Picture& p) {
        return p.width == 1280 && p.height == 1024 && crawlingExactly(p);
    });
    ASSERT_TRUE(whole) << "not on the whole output at scale 2\n" << run.report();
    EXPECT_EQ(whole->scale(), 2);

    ASSERT_TRUE(run.typeKey("a"));
    EXPECT_EQ(run.program().waitFor(30), 0) << run.report();
    EXPECT_EQ(run.programErrors(), "");
}

// Without EGL (here: no EGL vendor library to be found, as without Mesa's) the window has
// neither a surface nor a renderer: the message, the place and SDL's reason, status 1.
TEST_F(ProgramOnWayland, NoWayToShowThePictureFailsInSetGraphicsMode) {
    run.startProgram(dir.path, "disk", {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent"});
    EXPECT_EQ(run.program().waitFor(20), 1) << run.report();
    EXPECT_EQ(run.programErrors(),
              "\nIllegal function call\nin setGraphicsMode: EGL not initialized\n");
}

// The compositor ended under the program in the crawl: the program's failure, where and why,
// and status 1, not the quiet end of a closed window.
TEST_F(ProgramOnWayland, CompositorGoneIsAFailure) {
    run.startProgram(dir.path, "disk", {}, {"--scale", "1"});
    ASSERT_TRUE(run.awaitPicture(20, [](const Picture& p) {
        const Picture part = programPart(p);
        return part.width == 640 && part.height == 480 && crawling(part);
    })) << run.report();
    run.stopCompositor();
    EXPECT_EQ(run.program().waitFor(10), 1) << run.report();
    const std::string errors = run.programErrors();
    const std::string start =
        "\nIllegal function call\nin presentFrame: the connection to Wayland display "
        "wormfall-test was lost (";
    EXPECT_EQ(errors.rfind(start, 0), 0u) << errors;
    EXPECT_EQ(errors.find('\n', start.size()), errors.size() - 1) << errors;
}

} // namespace
} // namespace wormfall
