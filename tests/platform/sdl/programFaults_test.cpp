// The real program when the screen, its window or the display changes or goes away under it:
// the root window resized under --root, its own window destroyed by another client, and the X
// server ended while it runs.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "windowRun.h"

namespace wormfall {
namespace {

using namespace testing;

using ProgramFaults = WindowTest;

// The crawl on the whole screen at the scale that fits, centred with a black border.
bool crawlFills(const Picture& p, int width, int height) {
    return p.width == width && p.height == height && crawling(p) && atWholeScale(p);
}

// The credit line is on the screen: the program waits for the key after it.
bool creditShown(const Picture& p) {
    return lookForCredit(p).redGlyphPixels >= 400;
}

// --root follows the root window when its size changes (as when a monitor is added or taken
// away): down to 800 x 600 the picture goes on at 1x, centred, and back at 1280 x 1024 at 2x;
// SIGTERM then ends it with status 0 and not a word.
TEST_F(ProgramFaults, RootFollowsTheRootsNewSize) {
    run.startProgram(dir.path, "nosuchdriver", {}, {"--root"});
    ASSERT_TRUE(run.awaitScreen(20, [](const Picture& p) { return crawlFills(p, 1280, 1024); }))
        << run.report();
    struct Size {
        int width, height, scale, originX, originY;
    };
    for (const Size size : {Size{800, 600, 1, 80, 60}, Size{1280, 1024, 2, 0, 32}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        // xrandr may complain that the output does not fit; the root's size changes all the same.
        runCommand(
            {"xrandr", "--fb", std::to_string(size.width) + "x" + std::to_string(size.height)},
            run.environment({}), 10);
        const auto shown = run.awaitScreen(
            10, [&](const Picture& p) { return crawlFills(p, size.width, size.height); });
        ASSERT_TRUE(shown) << "the picture did not follow the root\n" << run.report();
        EXPECT_EQ(shown->scale(), size.scale);
        EXPECT_EQ(shown->originX(), size.originX);
        EXPECT_EQ(shown->originY(), size.originY);
    }
    ::kill(run.program().pid(), SIGTERM);
    EXPECT_EQ(run.program().waitFor(5), 0) << run.report();
    EXPECT_EQ(run.programErrors(), "");
}

// Another client destroying the program's window (Debian 12's `xdotool windowclose` does
// exactly that) ends the run as closing it does, in the crawl, in the credit's wait and as a
// saver: status 0, not a word, no window left.
TEST_F(ProgramFaults, WindowDestroyedByAnotherClientEndsQuietly) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool credit;
    };
    for (const Case& c : {Case{"crawl", {}, false}, Case{"credit's wait", {}, true},
                          Case{"saver", {"--saver"}, false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startToCrawl("disk", {}, c.args));
        if (c.credit) {
            ASSERT_TRUE(run.typeKey("question"));
            ASSERT_TRUE(run.awaitPicture(10, creditShown)) << run.report();
        }
        ASSERT_EQ(
            runCommand({"xdotool", "windowclose", run.window()}, run.environment({}), 10).status,
            0);
        EXPECT_EQ(run.program().waitFor(5), 0) << run.report();
        EXPECT_EQ(run.programErrors(), "");
        EXPECT_FALSE(run.windowListed());
    }
}

// The X server ended under the program, in the crawl or in the credit's wait: the program's
// failure on standard error, the service it happened in and why, and status 1.
TEST_F(ProgramFaults, XServerGoneIsAFailure) {
    for (const bool credit : {false, true}) {
        SCOPED_TRACE(credit ? "credit's wait" : "crawl");
        WindowRun own; // a server for each case, since each ends it
        ASSERT_EQ(own.startServer(dir.path), "");
        own.startProgram(dir.path);
        ASSERT_FALSE(own.findWindow(20).empty()) << own.report();
        ASSERT_TRUE(own.awaitPicture(15, crawling)) << own.report();
        if (credit) {
            ASSERT_TRUE(own.typeKey("question"));
            ASSERT_TRUE(own.awaitPicture(10, creditShown)) << own.report();
        }
        own.stopServer();
        EXPECT_EQ(own.program().waitFor(10), 1) << own.programErrors();
        // A frame finds the connection gone as it is shown, or in the poll after it.
        const std::string why = ": the connection to X display " + own.display() + " was lost\n";
        const std::vector<std::string> expected =
            credit ? std::vector<std::string>{"\nIllegal function call\nin waitKey" + why}
                   : std::vector<std::string>{"\nIllegal function call\nin presentFrame" + why,
                                              "\nIllegal function call\nin pollKey" + why};
        const std::string errors = own.programErrors();
        EXPECT_TRUE(std::find(expected.begin(), expected.end(), errors) != expected.end())
            << errors;
    }
}

} // namespace
} // namespace wormfall
