// The finale's rules: the fall and its landing count, the rise and its placements.
#include <gtest/gtest.h>

#include "driver/phases.h"
#include "figure/figure.h"
#include "platform/memory/MemoryPlatform.h"
#include "platform/native/runStep.h"
#include "screen/Draw.h"
#include "support/extendedKey.h"

namespace wormfall {
namespace {

// The random state whose next value is k / 2^24.
std::uint32_t stateBefore(std::uint32_t k) {
    std::uint32_t inverse = 16598013u; // Newton's iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 16598013u * inverse;
    return ((k - 12820163u) * inverse) & 0xFFFFFFu;
}

struct FinaleFixture : ::testing::Test {
    MemorySetup setup;
    std::unique_ptr<MemoryPlatform> platform;
    Services sv;
    AnimationState st;
    void start() {
        platform = std::make_unique<MemoryPlatform>(setup);
        useMemoryPlatform(sv, *platform);
        st.wormCount = 50;
        fillWormTable(sv, st);
        primingSweep(sv, st);
        crawlFrame(sv, st);
        finaleStart(sv, st);
    }
};

TEST_F(FinaleFixture, AnchorExactlyOnTheLandingLineHasNotLanded) {
    start();
    const float speed = st.fallSpeed * 1.005f;
    st.worms.anchorY[7] = 530.0f - speed;
    ASSERT_EQ(st.worms.anchorY[7] + speed, 530.0f);
    const float heading = st.worms.heading[7];
    fallStep(sv, st, 7);
    EXPECT_EQ(st.worms.anchorY[7], 530.0f);
    EXPECT_EQ(st.landedCount, 0);
    fallStep(sv, st, 7);
    EXPECT_EQ(st.worms.anchorY[7], 450.0f);
    EXPECT_EQ(st.worms.heading[7], 1.57f);
    EXPECT_EQ(st.landedCount, 1);
    EXPECT_NE(heading, 1.57f);
    // Passing the line again puts it back on the ground and counts nothing.
    st.worms.anchorY[7] = 529.9f;
    fallStep(sv, st, 7);
    EXPECT_EQ(st.worms.anchorY[7], 450.0f);
    EXPECT_EQ(st.landedCount, 1);
}

TEST_F(FinaleFixture, FallSpeedGrowsAtEveryStepAndTheFallEndsAfterWholeSweeps) {
    start();
    hop(sv, st);
    fall(sv, st);
    EXPECT_EQ(st.landedCount, 50);
    EXPECT_EQ(st.fallSweeps, 20);
    // 1.005 multiplied in 1000 times (20 sweeps of 50 steps), each product rounded to a single,
    // worked out apart from the program; in exact arithmetic it would be 146.5756.
    EXPECT_EQ(st.fallSpeed, 146.574951f);
    for (int i = 1; i <= 50; ++i)
        EXPECT_EQ(st.worms.heading[i], 1.57f) << i;
    EXPECT_EQ(st.turnAngle, 1.57f);
    EXPECT_EQ(st.ringCursor, 250);
}

TEST_F(FinaleFixture, RiseMakes391PlacementsAtOneXRoundedTiesToEven) {
    struct Case {
        std::uint32_t k; // the rise draws k / 2^24
        int placedX;
    } cases[] = {{1u << 21, 112}, {3u << 21, 238}};
    for (const Case& c : cases) {
        st = AnimationState{};
        start();
        clearScreen(sv.screen); // the figure is captured from a black screen
        makeFigureSprite(sv.screen, st.figureSprite);
        for (std::uint8_t& p : sv.screen.pixels)
            p = 5; // something for the rise to wipe
        sv.randomState = stateBefore(c.k);
        rise(sv, st);
        EXPECT_EQ(st.placements, 391);
        EXPECT_EQ(st.riseY, 9.0f);
        EXPECT_EQ(roundToInt(st.riseX), c.placedX);
        FigureSprite seen{};
        captureBlock(sv.screen, c.placedX, 9, c.placedX + 20, 45, seen);
        EXPECT_EQ(seen, st.figureSprite);
        // No trail: the column it passed through is black below the last placement.
        for (int y = 46; y <= 435; ++y)
            for (int x = c.placedX; x <= c.placedX + 20; ++x)
                ASSERT_EQ(pixelAt(sv.screen, x, y), 0) << x << "," << y;
        EXPECT_EQ(pixelAt(sv.screen, c.placedX - 1, 200), 5);
        EXPECT_EQ(pixelAt(sv.screen, c.placedX, 436), 5);
    }
}

TEST_F(FinaleFixture, KeyEndsTheRiseBeforeTheNextPlacement) {
    struct Case {
        int keyAtPoll; // 0: a key already waiting when the rise begins
        int placements;
    } cases[] = {{0, 0}, {1, 0}, {5, 4}, {391, 390}};
    for (const Case& c : cases) {
        setup = MemorySetup{};
        if (c.keyAtPoll > 0) setup.keys.push_back({{Phase::rise, c.keyAtPoll}, false, "x", false});
        st = AnimationState{};
        start();
        if (c.keyAtPoll == 0) pushKey(sv.input.keys, extended(72));
        const auto end = runStep([&] { rise(sv, st); });
        ASSERT_TRUE(end) << "the rise did not end at the key";
        EXPECT_EQ(end->reason, EndReason::keyDuringRise);
        EXPECT_EQ(end->status, 0);
        EXPECT_EQ(st.placements, c.placements) << c.keyAtPoll;
    }
}

} // namespace
} // namespace wormfall
