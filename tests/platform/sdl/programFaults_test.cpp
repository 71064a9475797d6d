// The real program when the screen, its window or the display changes or goes away under it:
// the root window resized under --root, its own window destroyed by another client, and the X
// server ended while it runs, while it opens its window or while it closes it.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "windowRun.h"
#include "xClient.h"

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

// The X server ended while the program waits for its window to be shown, before the run has
// drawn anything: the opening fails as it does without a display, with status 1.
TEST_F(ProgramFaults, XServerGoneWhileTheWindowOpensFailsTheOpening) {
    DroppedMap dropped(run.display());
    run.startProgram(dir.path);
    ASSERT_TRUE(dropped.awaitRequest(20)) << run.report();
    run.stopServer();
    EXPECT_EQ(run.program().waitFor(10), 1) << run.programErrors();
    EXPECT_EQ(run.programErrors(),
              "\nIllegal function call\nin setGraphicsMode: the connection to X "
              "display " +
                  run.display() + " was lost\n");
}

// The X server gone while the program closes its window after SIGTERM (as a logout ends both):
// the run had ended, so the program ends as it would have, with status 0 and not a word. The
// server is frozen first, so that the teardown's first request waits on it; killed then, the
// connection is lost inside SDL's calls, whose wait for the window's unmap never ends.
TEST_F(ProgramFaults, XServerGoneInTheTeardownEndsAsTheRunDid) {
    WindowRun own; // a server of its own, since it ends it
    ASSERT_EQ(own.startServer(dir.path), "");
    own.startProgram(dir.path);
    ASSERT_FALSE(own.findWindow(20).empty()) << own.report();
    ASSERT_TRUE(own.awaitPicture(15, crawling)) << own.report();
    // In the credit's wait no frame is drawn: the program sleeps on the connection alone, so
    // SIGTERM finds it there and not in a frame's request to the frozen server.
    ASSERT_TRUE(own.typeKey("question"));
    ASSERT_TRUE(own.awaitPicture(10, creditShown)) << own.report();
    ::kill(own.server().pid(), SIGSTOP);
    ::kill(own.program().pid(), SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(own.server().pid(), SIGKILL);
    EXPECT_EQ(own.program().waitFor(5), 0) << own.programErrors();
    EXPECT_EQ(own.programErrors(), "");
}

} // namespace
} // namespace wormfall
