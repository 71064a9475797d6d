// The worm step: body geometry, ring slots and clean erasing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "screen/Draw.h"
#include "worm/worm.h"

namespace wormfall {
namespace {

struct WormFixture : ::testing::Test {
    Services sv;
    AnimationState st;
    void SetUp() override { st.wormCount = 50; }

    void step(float x, float y, float amplitude, float heading, float phase, float sign,
              float colour) {
        drawWorm(sv, st, x, y, 5, 5, amplitude, heading, phase, sign, colour);
    }
    Point slot(int s) const { return {st.ring.ringX[s], st.ring.ringY[s]}; }
};

// With a zero axis angle and a zero wave phase the points are (anchor + axial, anchor + factor):
// the factors are rounded, not cut toward zero.
TEST_F(WormFixture, WaveFactorsAreRoundedAlongAStraightAxis) {
    struct Case {
        float amplitude;
        int lateral[5];
    } cases[] = {{7, {7, 4, -3, -7, -5}}, {5, {5, 3, -2, -5, -3}}};
    for (const Case& c : cases) {
        st.ringCursor = 0;
        step(100, 200, c.amplitude, 0, 0, 1, 3);
        for (int j = 1; j <= 5; ++j)
            EXPECT_EQ(slot(j), (Point{100 - 10 + 5 * (j - 1), 200 + c.lateral[j - 1]}))
                << "amplitude " << c.amplitude << " point " << j;
    }
}

TEST_F(WormFixture, QuarterTurnLaysTheAxisDownTheScreen) {
    st.turnAngle = 0;
    step(300, 300, 7, 1.5707964f, 0, 1, 4);
    const int lateral[5] = {7, 4, -3, -7, -5};
    for (int j = 1; j <= 5; ++j)
        EXPECT_EQ(slot(j), (Point{300 - lateral[j - 1], 300 - 10 + 5 * (j - 1)})) << j;
}

TEST_F(WormFixture, ZeroSwingPutsThePointsOnTheAxis) {
    // cos(phase + clock) = cos(pi/2) is about -4e-8: every lateral offset rounds away.
    step(50, 60, 7, 0, 1.5707964f, 1, 5);
    for (int j = 1; j <= 5; ++j)
        EXPECT_EQ(slot(j), (Point{40 + 5 * (j - 1), 60}));
}

TEST_F(WormFixture, EachWormKeepsItsFiveSlotsSweepAfterSweep) {
    for (int sweep = 0; sweep < 3; ++sweep) {
        for (int i = 1; i <= 50; ++i) {
            step(static_cast<float>(20 + 10 * i), 100, 7, 0, 0, 1, 3);
            EXPECT_EQ(st.ringCursor, 5 * i);
            EXPECT_EQ(slot(5 * (i - 1) + 1).x, 10 + 10 * i);
        }
    }
    EXPECT_EQ(st.ring.ringX[0] + st.ring.ringX[251], 0); // unused slots stay 0
}

TEST_F(WormFixture, FirstPointIsOnePixelAndTheOldOneIsErased) {
    step(100, 100, 7, 0, 0, 1, 6);
    st.ringCursor = 0;
    step(100, 100, 7, 0, 0, 1, 6); // the same body again: erased and redrawn, nothing lost
    EXPECT_EQ(pixelAt(sv.screen, 90, 107), 6);
    EXPECT_EQ(pixelAt(sv.screen, 110, 95), 6);
    st.ringCursor = 0;
    step(400, 400, 7, 0, 0, 1, 6); // moved away: the old body is gone entirely
    for (int y = 80; y < 120; ++y)
        for (int x = 80; x < 120; ++x)
            ASSERT_EQ(pixelAt(sv.screen, x, y), 0) << x << "," << y;
}

// After many sweeps of worms that move, turn and leave the screen at the bottom, every lit
// pixel lies on a body that the ring holds now: the erase met the drawn pixels exactly.
TEST_F(WormFixture, ManySweepsLeaveNoStrayPixel) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    float x[51], y[51], heading[51], phase[51], sign[51];
    for (int i = 1; i <= 50; ++i) {
        x[i] = 20 + 600 * unit(rng);
        y[i] = 20 + 520 * unit(rng);
        heading[i] = 6 * unit(rng);
        phase[i] = 6 * unit(rng);
        sign[i] = unit(rng) < 0.5f ? 1.0f : -1.0f;
    }
    for (int sweep = 0; sweep < 300; ++sweep) {
        st.turnAngle = st.turnAngle + 0.08f;
        st.waveClock = st.waveClock + 0.2f;
        for (int i = 1; i <= 50; ++i) {
            step(x[i], y[i], 7, heading[i], phase[i], sign[i], static_cast<float>(3 + i % 4));
            x[i] = x[i] + (unit(rng) < 0.5f ? -1.0f : 1.0f);
            y[i] = y[i] + 3 * unit(rng) - 1.0f;
        }
    }
    Screen explained;
    for (int i = 1; i <= 50; ++i)
        for (int j = 1; j <= 5; ++j) {
            const int s = 5 * (i - 1) + j, p = j == 1 ? s : s - 1;
            drawLine(explained, st.ring.ringX[p], st.ring.ringY[p], st.ring.ringX[s],
                     st.ring.ringY[s], 15);
        }
    int lit = 0;
    for (std::size_t k = 0; k < sv.screen.pixels.size(); ++k) {
        if (sv.screen.pixels[k] == 0) continue;
        ++lit;
        ASSERT_NE(explained.pixels[k], 0) << "stray pixel at " << k % 640 << "," << k / 640;
    }
    EXPECT_GT(lit, 500);
}

} // namespace
} // namespace wormfall
