// The tiles the drawing services mark: every pixel they change lies in a marked tile, for each
// service on its own and over whole runs, checked against comparing every tile.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "figure/figure.h"
#include "platform/memory/MemoryPlatform.h"
#include "platform/native/runProgram.h"
#include "platform/present/changes.h"
#include "screen/Draw.h"
#include "screen/Services.h"
#include "screen/chain.h"
#include "screen/touchedTiles.h"
#include "support/scriptedKeys.h"

namespace wormfall {
namespace {

// Only the first changedCount entries of changed belong to the current result, so the rest are
// left out. The copy matters to MarkWatch::check(), which runs a second search on the same
// LastFrame before comparing the two lists.
std::vector<PixelRect> listed(const LastFrame& shown) {
    return {shown.changed.begin(), shown.changed.begin() + shown.changedCount};
}

// Each band is a 64-bit word with one bit for each marked tile, so the sum of the set bits is the
// number of marked tiles.
int markedCount(const Screen& screen) {
    int count = 0;
    for (const std::uint64_t band : touchedTilesOf(screen))
        count += std::popcount(band);
    return count;
}

// The screen as last checked. check() compares what the marks find with what comparing every
// tile finds (equal exactly when no changed tile went unmarked), then takes the frame as shown.
struct MarkWatch {
    std::unique_ptr<LastFrame> shown = std::make_unique<LastFrame>();
    // Both steps are needed: with the marks cleared but the old pixels kept, the full comparison
    // would find earlier drawing that no mark covers, and check() would fail for it.
    void sync(Screen& screen) {
        shown->pixels = screen.pixels;
        clearMarks(screen);
    }
    // The marks are not cleared here, so a caller can still count them afterwards, and one that
    // checks again after more drawing has to see to the clearing itself.
    bool check(const Screen& screen) {
        findChanges(*shown, screen.pixels.data(), touchedTilesOf(screen));
        // Copied out now because the next search writes its result into the same LastFrame.
        const std::vector<PixelRect> marked = listed(*shown);
        findAllChanges(*shown, screen.pixels.data());
        const bool same = marked == listed(*shown);
        acceptChanges(*shown, screen.pixels.data());
        return same;
    }
};

TEST(TouchedTiles, EveryServiceMarksWhatItChanges) {
    struct Case {
        const char* name;
        std::function<void(Screen&)> draw;
        int mostMarked; // the tiles a careful mark needs at most; -1: any number
    };
    // The two bodies lie a pixel or so apart, like a chain that has moved one step. The lambdas
    // below hold these vectors by reference, so they must outlive the cases.
    const std::vector<Point> oldBody{{100, 100}, {104, 106}, {110, 109}, {117, 111}, {121, 118}};
    const std::vector<Point> newBody{{101, 100}, {105, 107}, {111, 109}, {118, 112}, {122, 119}};
    // On a screen of 640 by 480 only the last point of each of these two chains lies outside:
    // (642,481) and (640,480).
    const std::vector<Point> offBody{{630, 470}, {636, 476}, {642, 481}};
    const std::vector<Point> offOld{{628, 468}, {634, 474}, {640, 480}};
    const std::vector<Case> cases{
        {"a short line", [](Screen& s) { drawLine(s, 100, 100, 105, 108, 7); }, 2},
        {"a long line", [](Screen& s) { drawLine(s, 0, 0, 639, 479, 12); }, -1},
        {"a line cut at two edges", [](Screen& s) { drawLine(s, -100, 50, 700, 300, 3); }, -1},
        {"a line wholly off the screen", [](Screen& s) { drawLine(s, -10, -10, -5, -20, 3); }, 0},
        {"a line on from the cursor", [](Screen& s) { drawLineTo(s, 300.4f, 200.6f, 9); }, -1},
        {"a chain",
         [&](Screen& s) { eraseAndDrawChain(s, oldBody[0], newBody[0], oldBody, newBody, 5); }, 8},
        {"a chain off the screen in part",
         [&](Screen& s) { eraseAndDrawChain(s, offOld[0], offBody[0], offOld, offBody, 6); }, 4},
        {"an ellipse cut by the edge",
         [](Screen& s) { drawEllipse(s, 630.0f, 10.0f, 30.0f, 14, 0.5f); }, -1},
        {"the figure: ellipses, fills and lines",
         [](Screen& s) { drawFigure(s, 320.0f, 240.0f, 14.0f); }, 24},
        {"a fill of all that is open", [](Screen& s) { floodFill(s, 5.0f, 5.0f, 4, 15); }, -1},
        {"a block put elsewhere",
         [](Screen& s) {
             // Both corners count: 90 to 110 is 21 columns and 90 to 126 is 37 rows. The block
             // takes in part of the diagonal drawn before each case, so the xor onto black at
             // (400,300) does change pixels.
             std::vector<std::uint8_t> store(blockBytes(21, 37));
             captureBlock(s, 90, 90, 110, 126, store);
             putBlock(s, 400, 300, store, BlockMode::xorWith);
         },
         12},
        {"text that scrolls the screen",
         [](Screen& s) {
             for (int row = 0; row < 31; ++row)
                 printLine(s, "worms");
         },
         -1},
        {"a cleared screen", [](Screen& s) { clearScreen(s); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh screen for each case, so that neither pixels nor marks carry over from the one
        // before.
        auto screen = std::make_unique<Screen>();
        // Something to erase, fill around and scroll away.
        drawLine(*screen, 0, 200, 639, 260, 15);
        drawLine(*screen, 95, 95, 125, 125, 2);
        // This line stops short of both side edges, so the area above it stays joined to the area
        // below round its ends, while the line from (0,200) to (639,260) spans the full width.
        drawLine(*screen, 20, 30, 600, 30, 15);
        MarkWatch watch;
        // Taken after the setup lines, so that only the marks of the service under test count.
        watch.sync(*screen);
        c.draw(*screen);
        EXPECT_TRUE(watch.check(*screen));
        // check() alone would also pass a service that marked every tile; the bound catches
        // marking too much. A bound of 0 means that no tile may be marked.
        if (c.mostMarked >= 0) {
            EXPECT_LE(markedCount(*screen), c.mostMarked);
        }
    }
}

// Chains anywhere, continued from points before them, on and off the screen.
TEST(TouchedTiles, ChainsMarkWhatTheyChangeAnywhere) {
    // The fixed seed repeats the same chains on every run, so a reported round can be found again.
    std::mt19937 rng(21);
    std::uniform_int_distribution<int> x(-40, 680), y(-40, 520), step(-9, 9);
    auto screen = std::make_unique<Screen>();
    MarkWatch watch;
    for (int round = 0; round < 2000; ++round) {
        std::vector<Point> erased{{x(rng), y(rng)}}, drawn{{x(rng), y(rng)}};
        // One to eight points. Both chains start with one point and grow together, so they have
        // equal lengths, and with n = 1 the loop adds nothing.
        const auto n = static_cast<std::size_t>(1 + rng() % 8);
        while (erased.size() < n) {
            erased.push_back({erased.back().x + step(rng), erased.back().y + step(rng)});
            drawn.push_back({drawn.back().x + step(rng), drawn.back().y + step(rng)});
        }
        // Odd rounds start each chain at its own first point; even rounds start from an unrelated
        // point, which may be hundreds of pixels away or off the screen.
        const Point erasedFrom = round % 2 ? erased[0] : Point{x(rng), y(rng)};
        const Point drawnFrom = round % 2 ? drawn[0] : Point{x(rng), y(rng)};
        // The colour runs from 1 to 15 and is never 0, which would paint the new chain black.
        eraseAndDrawChain(*screen, erasedFrom, drawnFrom, erased, drawn,
                          1 + static_cast<int>(rng() % 15));
        ASSERT_TRUE(watch.check(*screen)) << "round " << round;
        // Without this the marks would pile up over the rounds, and a later change left unmarked
        // could hide in a tile marked earlier.
        clearMarks(*screen);
    }
}

// A memory backend that checks, each time the screen is handed over, that its marks found every
// change since the last time.
class MarkChecking final : public Platform {
  public:
    // Only a reference is kept, so the inner platform must outlive this one.
    explicit MarkChecking(MemoryPlatform& inner) : inner_(inner) {}
    int checked = 0;
    int missed = 0;

    std::string openDisplay() override { return inner_.openDisplay(); }
    void closeDisplay() override { inner_.closeDisplay(); }
    // The check comes before the call is passed on, so it sees the screen and its marks as the
    // program handed them over.
    void present(const Screen& screen, double seconds, Input& input) override {
        check(screen);
        inner_.present(screen, seconds, input);
    }
    void pumpInput(Input& input) override { inner_.pumpInput(input); }
    void waitForKey(const Screen& screen, Input& input) override {
        check(screen);
        inner_.waitForKey(screen, input);
    }
    double timeOfDay() override { return inner_.timeOfDay(); }
    void startTone(int frequency, double seconds) override { inner_.startTone(frequency, seconds); }
    void waitForTone() override { inner_.waitForTone(); }
    void stopTone() override { inner_.stopTone(); }

  private:
    // Counts instead of asserting, so a run goes on to its end and the test judges the totals.
    // Both ways of handing over the screen share one watch, so each check compares with the frame
    // of the check before it.
    void check(const Screen& screen) {
        ++checked;
        if (!watch_.check(screen)) ++missed;
    }
    MemoryPlatform& inner_;
    MarkWatch watch_;
};

TEST(TouchedTiles, WholeRunsMarkEveryChangeTheyShow) {
    struct Case {
        const char* name;
        std::vector<ScriptedKey> keys;
    };
    const std::vector<Case> cases{
        {"to the end", {keyAt({Phase::crawl, 200}, "x")}},
        {"the credit, then a key", {keyAt({Phase::crawl, 40}, "?"), waitKeyOf("k")}},
        {"a key in the rise", {keyAt({Phase::crawl, 10}, "x"), keyAt({Phase::rise, 30}, "y")}},
        {"a break at the credit's wait",
         {keyAt({Phase::crawl, 30}, "?"), breakAt({Phase::credit, 0}), waitKeyOf("k"),
          waitKeyOf("k")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySetup setup;
        setup.timeOfDay = 45296.78;
        setup.keys = c.keys;
        MemoryPlatform memory(setup);
        MarkChecking checking(memory);
        Services sv;
        AnimationState st;
        useMemoryPlatform(sv, memory);
        // Set after useMemoryPlatform() so that this assignment has the last word and the
        // program's calls pass through the checker.
        sv.platform = &checking;
        runProgram(sv, st);
        // No misses would mean nothing if the screen had hardly ever been handed over, so the run
        // must also have made more than 20 checks.
        EXPECT_GT(checking.checked, 20);
        EXPECT_EQ(checking.missed, 0);
    }
}

} // namespace
} // namespace wormfall
