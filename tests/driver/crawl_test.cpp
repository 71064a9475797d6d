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
        sv.platform = &platform;
        st.wormCount = 50;
    }
};

TEST_F(CrawlFixture, WormTableTakesSixDrawsPerWormInFieldOrder) {
    sv.randomState = 12345;
    std::uint32_t copy = 12345;
    fillWormTable(sv, st);
    const WormTable& w = st.worms;
    for (int i = 1; i <= 50; ++i) {
        const double r[6] = {random(copy), random(copy), random(copy),
                             random(copy), random(copy), random(copy)};
        EXPECT_EQ(w.heading[i], static_cast<float>(6 * r[0]));
        EXPECT_EQ(w.wavePhase[i], static_cast<float>(6 * r[1]));
        EXPECT_EQ(w.anchorX[i], static_cast<float>(600 * r[2] + 20));
        EXPECT_EQ(w.anchorY[i], static_cast<float>(420 * r[3] + 20));
        EXPECT_EQ(w.turnSign[i], (static_cast<int>(5 * r[4]) % 2 == 0) ? 1.0f : -1.0f);
        EXPECT_EQ(w.colour[i], static_cast<float>(static_cast<int>(4 * r[5]) + 3));
    }
    EXPECT_EQ(w.heading[0] + w.anchorX[0] + w.colour[0], 0.0f); // entry 0 is never used
    EXPECT_EQ(sv.randomState, copy);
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

TEST(CrawlWrap, TurnAngleFirstWrapsInTheFortyEighthFrame) {
    MemoryPlatform platform{MemorySetup{}};
    Services sv;
    sv.platform = &platform;
    AnimationState st;
    st.wormCount = 50;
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
