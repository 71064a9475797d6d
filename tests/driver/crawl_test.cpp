// Start-up, the worm table, the priming sweep and the crawl frames.
#include <gtest/gtest.h>

#include <set>

#include "driver/phases.h"
#include "platform/memory/MemoryPlatform.h"

namespace wormfall {
namespace {

struct CrawlFixture : ::testing::Test {
    MemoryPlatform platform{MemorySetup{}};
    Services sv;
    AnimationState st;
    void SetUp() override {
        useMemoryPlatform(sv, platform);
        st.wormCount = 50;
    }
};

TEST_F(CrawlFixture, WormTableTakesSixDrawsPerWormInFieldOrder) {
    // Worked out by hand from the random rule: from state 12345, worm 1 draws the states
    // 15151640, 1337467, 14029138, 15020749, 2849372, 11378607 (each over 2^24), worm 50 the
    // 295th to 300th; each product and sum is rounded to a single once.
    sv.randomState = 12345;
    fillWormTable(sv, st);
    struct Row {
        int worm;
        float heading, wavePhase, anchorX, anchorY, turnSign, colour;
    } rows[] = {{1, 5.41864872f, 0.478315473f, 521.721069f, 396.028687f, 1.0f, 5.0f},
                {50, 5.40864563f, 5.01931047f, 131.126709f, 173.198242f, 1.0f, 4.0f}};
    const WormTable& w = st.worms;
    for (const Row& r : rows) {
        EXPECT_EQ(w.heading[r.worm], r.heading) << r.worm;
        EXPECT_EQ(w.wavePhase[r.worm], r.wavePhase) << r.worm;
        EXPECT_EQ(w.anchorX[r.worm], r.anchorX) << r.worm;
        EXPECT_EQ(w.anchorY[r.worm], r.anchorY) << r.worm;
        EXPECT_EQ(w.turnSign[r.worm], r.turnSign) << r.worm;
        EXPECT_EQ(w.colour[r.worm], r.colour) << r.worm;
    }
    EXPECT_EQ(w.heading[0] + w.anchorX[0] + w.colour[0], 0.0f); // entry 0 is never used
    EXPECT_EQ(sv.randomState, 5451093u);                        // 300 draws, no more
}

TEST_F(CrawlFixture, PrimingSweepFillsTheRingAndLeavesTheScreenBlack) {
    fillWormTable(sv, st);
    primingSweep(sv, st);
    EXPECT_EQ(st.turnAngle, 2.4999988f);
    EXPECT_NEAR(st.waveClock, 15.0f, 1e-3f);
    EXPECT_EQ(st.ringCursor, 250);
    for (std::uint8_t p : sv.screen.pixels)
        ASSERT_EQ(p, 0);
    int filled = 0;
    for (int s = 1; s <= 250; ++s)
        filled += st.ring.ringX[s] != 0;
    EXPECT_EQ(filled, 250); // anchors lie at x >= 20, so every body point is off x = 0
}

TEST_F(CrawlFixture, CrawlFramesTurnWrapNudgeAndClamp) {
    sv.randomState = 4242;
    fillWormTable(sv, st);
    const WormTable start = st.worms;
    primingSweep(sv, st);
    std::set<int> colours;
    for (int frame = 1; frame <= 2000; ++frame) {
        crawlFrame(sv, st);
        ASSERT_TRUE(st.polledKey.empty());
        ASSERT_LE(st.turnAngle, 6.28f);
    }
    for (std::uint8_t p : sv.screen.pixels)
        colours.insert(p);
    EXPECT_TRUE(colours.count(0));
    for (int c : colours)
        EXPECT_TRUE(c == 0 || (c >= 3 && c <= 6)) << c;
    // Worm 50 is never chosen for the nudge; the others were, often, and lie in their bounds.
    EXPECT_EQ(st.worms.anchorX[50], start.anchorX[50]);
    EXPECT_EQ(st.worms.anchorY[50], start.anchorY[50]);
    EXPECT_EQ(st.worms.turnSign[50], start.turnSign[50]);
    for (int i = 1; i <= 49; ++i) {
        EXPECT_GE(st.worms.anchorX[i], 20.0f);
        EXPECT_LE(st.worms.anchorX[i], 600.0f);
        EXPECT_GE(st.worms.anchorY[i], 20.0f);
        EXPECT_LE(st.worms.anchorY[i], 440.0f);
        EXPECT_EQ(st.worms.heading[i], start.heading[i]);
    }
    EXPECT_EQ(st.ringCursor, 250);
}

TEST_F(CrawlFixture, TurnAngleFirstWrapsInTheFortyEighthFrame) {
    fillWormTable(sv, st);
    primingSweep(sv, st);
    for (int frame = 1; frame <= 48; ++frame) {
        crawlFrame(sv, st);
        EXPECT_EQ(st.turnAngle == 0.0f, frame == 48) << frame;
    }
    crawlFrame(sv, st);
    EXPECT_EQ(st.turnAngle, 0.08f);
}

} // namespace
} // namespace wormfall
