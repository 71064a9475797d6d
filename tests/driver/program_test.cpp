// Whole runs of the program on the memory backend: the normal end, the credit, Ctrl+Break in
// each phase, and a failing display.
#include <gtest/gtest.h>

#include "driver/program.h"
#include "platform/memory/MemoryPlatform.h"
#include "platform/native/runProgram.h"
#include "support/screenText.h"
#include "support/scriptedKeys.h"

namespace wormfall {
namespace {

// Plays a whole run inside its constructor, so a test describes the run in a MemorySetup, declares
// one of these and then only reads what is left: the result, the animation's counters, and the
// snapshots and tones the platform kept. The setup is taken by value, so a test may change its own
// and start another run. The platform is declared first and so outlives the services hooked to it.
// A test that captures standard error must begin before the declaration, as the run is over once
// it is done.
struct RecordedRun {
    MemoryPlatform platform;
    Services sv;
    AnimationState st;
    RunResult result;
    explicit RecordedRun(MemorySetup setup) : platform(std::move(setup)) {
        useMemoryPlatform(sv, platform);
        result = runProgram(sv, st);
    }
};

TEST(WholeRun, AKeyEndsTheCrawlAndTheFinalePlaysToTheClear) {
    MemorySetup setup;
    setup.timeOfDay = 45296.78;
    // The key at crawl frame 30 is what ends the crawl, hence the 30 crawl frames expected below.
    // With no further key the finale plays out.
    setup.keys = {keyAt({Phase::crawl, 30}, "x")};
    setup.snapshotsAt = {{Phase::crawl, 30}, {Phase::cleared, 0}};
    RecordedRun run(setup);
    EXPECT_EQ(run.result.status, 0);
    EXPECT_EQ(run.result.reason, EndReason::cleared);
    EXPECT_EQ(run.st.crawlFrames, 30);
    EXPECT_EQ(run.st.landedCount, 50);
    EXPECT_EQ(run.st.placements, 391);
    // The rise places the figure at 50 + 500 * r for a random r from 0 up to 1, so a draw of 0.125
    // gives 112.5.
    EXPECT_GE(run.st.riseX, 50.0f);
    EXPECT_LE(run.st.riseX, 550.0f);
    // Stops the test unless there is exactly one tone, as the lines below index the first.
    ASSERT_EQ(run.platform.tones().size(), 1u);
    EXPECT_EQ(run.platform.tones()[0].frequency, 100);
    EXPECT_NEAR(run.platform.tones()[0].seconds, 0.2 / 18.2, 1e-6);
    // A snapshot exists only for a moment that was asked for in snapshotsAt and was reached. For
    // others snapshotAt gives null.
    for (std::uint8_t p : run.platform.snapshotAt({Phase::cleared, 0})->pixels)
        ASSERT_EQ(p, 0);
    EXPECT_FALSE(run.platform.displayIsOpen());
}

TEST(WholeRun, TheSameTimeOfDayRepeatsTheRun) {
    MemorySetup setup;
    setup.timeOfDay = 3600.5;
    setup.keys = {keyAt({Phase::crawl, 12}, "q")};
    setup.snapshotsAt = {{Phase::crawl, 12}, {Phase::fall, 5}};
    RecordedRun first(setup), second(setup);
    EXPECT_EQ(first.platform.snapshots()[0].pixels, second.platform.snapshots()[0].pixels);
    EXPECT_EQ(first.platform.snapshots()[1].pixels, second.platform.snapshots()[1].pixels);
    // A hundredth of a second is enough to seed a different worm table, which the twelfth crawl
    // frame already shows.
    setup.timeOfDay = 3600.51;
    RecordedRun other(setup);
    EXPECT_NE(first.platform.snapshots()[0].pixels, other.platform.snapshots()[0].pixels);
}

TEST(WholeRun, OnlyAPlainQuestionMarkShowsTheCredit) {
    struct Case {
        std::string key;
        bool credit;
    } cases[] = {{"?", true}, {extended(72), false}, {"/", false}};
    for (const Case& c : cases) {
        MemorySetup setup;
        setup.timeOfDay = 100;
        setup.keys = {keyAt({Phase::crawl, 3}, c.key)};
        // The credit waits for a key of its own. Without this one the run would end there with
        // status 3, as the next test shows, and never reach the hop.
        if (c.credit) setup.keys.push_back(waitKeyOf("k"));
        setup.snapshotsAt = {{Phase::credit, 0}, {Phase::hop, 0}};
        RecordedRun run(setup);
        EXPECT_EQ(run.result.reason, EndReason::cleared);
        EXPECT_EQ(run.platform.snapshotAt({Phase::credit, 0}) != nullptr, c.credit);
        // The credit stays on screen into the finale, in red, over whatever worms lie there.
        const auto& hopScreen = run.platform.snapshotAt({Phase::hop, 0})->pixels;
        // Counts colour 4 in the top left 240 by 16 pixels of a screen 640 wide. Worms may be
        // drawn in that colour too, so the test asks for more than 100 pixels and not merely for
        // one.
        int red = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 30 * 8; ++x)
                red += hopScreen[y * 640 + x] == 4;
        EXPECT_EQ(red > 100, c.credit) << red;
    }
}

TEST(WholeRun, CreditWithoutAKeyForTheWaitGivesUp) {
    MemorySetup setup;
    setup.keys = {keyAt({Phase::crawl, 1}, "?")};
    RecordedRun run(setup);
    // The script holds no key for the credit's wait, and the memory backend ends the run with a
    // status of its own where a real keyboard would keep it waiting.
    EXPECT_EQ(run.result.status, 3);
    EXPECT_EQ(run.result.reason, EndReason::scriptEnded);
}

TEST(WholeRun, BreakInEachPhaseShowsItsWordsAndEndsAfterAKey) {
    // Where input arrives the break is noticed: at the figure's moment, a crawl frame, the hop,
    // a fall sweep, a rise poll, and (through the credit's wait) as the finale starts.
    struct Case {
        Moment at;
        bool credit;
        // Counters as the break leaves them. The break at crawl frame 4 comes before the key at
        // frame 9, so 4 frames are counted; later phases have all 9. The rise polls before it
        // places, so a break at poll 7 leaves 6 placements. A fallSweeps of -1 means the count is
        // not compared.
        int crawlFrames, fallSweeps, placements;
    } cases[] = {
        {{Phase::figure, 0}, false, 0, 0, 0}, {{Phase::primed, 0}, false, 0, 0, 0},
        {{Phase::crawl, 4}, false, 4, 0, 0},  {{Phase::hop, 0}, false, 9, 0, 0},
        {{Phase::fall, 2}, false, 9, 2, 0},   {{Phase::rise, 7}, false, 9, -1, 6},
        {{Phase::credit, 0}, true, 9, 0, 0},
    };
    for (const Case& c : cases) {
        MemorySetup setup;
        setup.timeOfDay = 5000;
        setup.keys = {keyAt({Phase::crawl, 9}, c.credit ? "?" : "x")};
        // On the credit path the break is typed while waitKey waits, then its key.
        if (c.credit) setup.keys.push_back({{}, true, {}, true});
        setup.keys.push_back(c.credit ? waitKeyOf("k") : breakAt(c.at));
        setup.snapshotsAt = {{Phase::closingWords, 0}};
        RecordedRun run(setup);
        EXPECT_EQ(run.result.status, 0);
        EXPECT_EQ(run.result.reason, EndReason::breakKey) << momentName(c.at);
        EXPECT_EQ(run.st.crawlFrames, c.crawlFrames) << momentName(c.at);
        if (c.fallSweeps >= 0) {
            EXPECT_EQ(run.st.fallSweeps, c.fallSweeps) << momentName(c.at);
        }
        EXPECT_EQ(run.st.placements, c.placements) << momentName(c.at);
        const Snapshot* ending = run.platform.snapshotAt({Phase::closingWords, 0});
        ASSERT_NE(ending, nullptr);
        // After the credit the words follow on the next row, in the credit's red.
        const int row = c.credit ? 2 : 1, colour = c.credit ? 4 : 15;
        EXPECT_TRUE(rowShows(ending->pixels.data(), row, "*Break*", colour)) << momentName(c.at);
        EXPECT_TRUE(
            rowShows(ending->pixels.data(), row + 1, "Hit any key to return to system", colour));
        // The tone comes after the point in the fall where that row breaks, so only the rise row
        // may have one.
        EXPECT_TRUE(run.platform.tones().empty() || c.at.phase == Phase::rise);
    }
}

TEST(WholeRun, NoDisplayIsAFailureWithStatusOne) {
    MemorySetup setup;
    setup.displayFailure = "no video device";
    testing::internal::CaptureStderr();
    RecordedRun run(setup);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.result.status, 1);
    EXPECT_EQ(run.result.reason, EndReason::failure);
    // The cause given by the display follows the name of the failing step after a colon.
    EXPECT_NE(err.find("Illegal function call\nin setGraphicsMode: no video device"),
              std::string::npos)
        << err;
}

TEST(WholeRun, TheClosingWordsAreAStepOfTheirOwn) {
    // As a host without exceptions calls it: after the driver has been left, on its own.
    MemoryPlatform platform{MemorySetup{}};
    auto sv = std::make_unique<Services>();
    useMemoryPlatform(*sv, platform);
    setGraphicsMode(*sv);
    // The last string, the detail, is empty, so the second line ends at the step's name with no
    // colon after it.
    RunEnd failed{1, EndReason::failure, {}, {"Out of memory", "floodFill", ""}};
    testing::internal::CaptureStderr();
    closingWords(*sv, failed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nOut of memory\nin floodFill\n");
    EXPECT_TRUE(rowShows(sv->screen.pixels.data(), 1, "Out of memory", 15));
    EXPECT_TRUE(rowShows(sv->screen.pixels.data(), 2, "in floodFill", 15));
    EXPECT_TRUE(rowShows(sv->screen.pixels.data(), 3, "Hit any key to return to system", 15));
    EXPECT_EQ(sv->moment, (Moment{Phase::closingWords, 0}));
    // Nothing to say after a plain end.
    auto quiet = std::make_unique<Services>();
    useMemoryPlatform(*quiet, platform);
    // With no error and no break the call must draw nothing, so the fresh screen stays at 0
    // throughout.
    closingWords(*quiet, RunEnd{0, EndReason::cleared, {}, {}});
    for (std::uint8_t p : quiet->screen.pixels)
        ASSERT_EQ(p, 0);
}

} // namespace
} // namespace wormfall
