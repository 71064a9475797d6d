// The real program on SDL's Wayland driver, in weston (on its X11 backend inside Xvfb, whose
// screen shows weston's output): the crawl is seen, a key typed into weston's window reaches
// it, and where no way of showing the picture is left the program says so and fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "windowRun.h"

namespace wormfall {
namespace {

using namespace testing;

class ProgramOnWayland : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        requireNoProblem(run.startCompositor(dir.path));
    }
};

// Pixels of exactly each worm colour anywhere on weston's output, whose own panel, background
// and title bars use none of them.
struct WormColours {
    int cyan = 0, red = 0, magenta = 0, brown = 0;
    int fewest() const { return std::min({cyan, red, magenta, brown}); }
};

WormColours wormColours(const Picture& p) {
    WormColours count;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgb c = p.at(x, y);
            count.cyan += c == cyan;
            count.red += c == red;
            count.magenta += c == magenta;
            count.brown += c == brown;
        }
    return count;
}

TEST_F(ProgramOnWayland, CrawlIsSeenAndAKeyEndsIt) {
    run.startProgram(dir.path);
    const auto seen =
        run.awaitPicture(20, [](const Picture& p) { return wormColours(p).fewest() >= 100; });
    ASSERT_TRUE(seen) << "no worms on weston's output\n" << run.report();
    ASSERT_TRUE(run.typeKey("a"));
    EXPECT_EQ(run.program().waitFor(30), 0) << run.report();
    EXPECT_EQ(run.programErrors(), "");
}

// SDL_FRAMEBUFFER_ACCELERATION=0 forbids the only surface SDL has on Wayland, one behind a
// renderer; SDL then gives no reason, and the program gives its own.
TEST_F(ProgramOnWayland, NoWayToShowThePictureFailsInSetGraphicsMode) {
    run.startProgram(dir.path, "disk", {"SDL_FRAMEBUFFER_ACCELERATION=0"});
    EXPECT_EQ(run.program().waitFor(20), 1) << run.report();
    const std::string errors = run.programErrors();
    EXPECT_NE(errors.find("Illegal function call\nin setGraphicsMode: the window has no surface "
                          "to draw on\n"),
              std::string::npos)
        << errors;
}

} // namespace
} // namespace wormfall
