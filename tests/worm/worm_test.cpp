// The worm step: body geometry, ring slots and clean erasing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "screen/Draw.h"
#include "screen/singleMath.h"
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

// A worm table of 50 worms at random, and sweeps as the crawl draws them: with the sweep's
// angles prepared, unprepared, or prepared and then made stale by a wave clock moved after it.
struct SweepRun {
    std::unique_ptr<Services> sv = std::make_unique<Services>();
    std::unique_ptr<AnimationState> st = std::make_unique<AnimationState>();

    explicit SweepRun(unsigned seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> unit(0, 1);
        st->wormCount = 50;
        WormTable& w = st->worms;
        for (int i = 1; i <= 50; ++i) {
            w.anchorX[i] = 20 + 600 * unit(rng);
            w.anchorY[i] = 20 + 420 * unit(rng);
            w.heading[i] = 6 * unit(rng);
            w.wavePhase[i] = 6 * unit(rng);
            w.turnSign[i] = unit(rng) < 0.5f ? 1.0f : -1.0f;
            w.colour[i] = static_cast<float>(3 + i % 4);
        }
    }

    // Stale: prepared before the wave clock moves.
    enum class Angles { prepared, unprepared, stale };
    void sweep(Angles angles, float clockStep) {
        st->turnAngle = st->turnAngle + 0.08f;
        if (angles == Angles::stale) prepareSweep(*st);
        st->waveClock = st->waveClock + clockStep;
        if (angles == Angles::prepared) prepareSweep(*st);
        const WormTable& w = st->worms;
        for (int i = 1; i <= st->wormCount; ++i)
            drawWorm(*sv, *st, w.anchorX[i], w.anchorY[i], 5, 5, 7, w.heading[i], w.wavePhase[i],
                     w.turnSign[i], w.colour[i]);
    }
};

// The prepared angles only save time: the pixels, the ring and its cursor are the same.
TEST(WormSweeps, PreparedAnglesGiveTheSamePixelsAsWorkedOutOnes) {
    SweepRun prepared(3), workedOut(3);
    for (int sweep = 0; sweep < 400; ++sweep) {
        const float clockStep = 0.2f * static_cast<float>(1 + sweep % 3);
        prepared.sweep(sweep % 7 == 3 ? SweepRun::Angles::stale : SweepRun::Angles::prepared,
                       clockStep);
        workedOut.sweep(SweepRun::Angles::unprepared, clockStep);
        ASSERT_TRUE(prepared.sv->screen.pixels == workedOut.sv->screen.pixels) << sweep;
    }
    EXPECT_TRUE(prepared.st->ring.ringX == workedOut.st->ring.ringX);
    EXPECT_TRUE(prepared.st->ring.ringY == workedOut.st->ring.ringY);
    EXPECT_EQ(prepared.st->ringCursor, workedOut.st->ringCursor);
}

// One worm step by its rules, one drawLine per segment and the library's cosine and sine: the
// oracle for a body of another shape, worked out point by point.
void stepByTheRules(Screen& screen, AnimationState& st, float anchorX, float anchorY,
                    float segmentCount, float spacing, float amplitude, float heading,
                    float wavePhase, float turnSign, int colour) {
    const float axialStart = -((segmentCount - 1.0f) * spacing) / 2.0f;
    const float angle = turnSign * st.turnAngle + heading;
    const float axisCos = cosSingle(angle), axisSin = sinSingle(angle);
    const float swing = cosSingle(wavePhase + st.waveClock);
    int oldX = 0, oldY = 0;
    float prevX = 0, prevY = 0;
    int j = 1;
    for (float point = 1; point <= segmentCount; point += 1.0f, ++j) {
        const float axial = (point - 1.0f) * spacing + axialStart;
        const auto waveFactor = static_cast<std::int16_t>(
            std::lrint(cosSingle((axialStart - axial) / 5.0f) * amplitude));
        const float lateral = static_cast<float>(waveFactor) * swing;
        const float offsetX = axial * axisCos - lateral * axisSin;
        const float offsetY = axial * axisSin + lateral * axisCos;
        if (++st.ringCursor > static_cast<int>(segmentCount) * st.wormCount) st.ringCursor = 1;
        const int s = st.ringCursor;
        if (j == 1) {
            oldX = st.ring.ringX[s];
            oldY = st.ring.ringY[s];
            prevX = offsetX;
            prevY = offsetY;
        }
        drawLine(screen, st.ring.ringX[s], st.ring.ringY[s], oldX, oldY, 0);
        oldX = st.ring.ringX[s];
        oldY = st.ring.ringY[s];
        drawLine(screen, anchorX + prevX, anchorY + prevY, anchorX + offsetX, anchorY + offsetY,
                 colour);
        prevX = offsetX;
        prevY = offsetY;
        st.ring.ringX[s] = static_cast<std::int16_t>(std::lrint(anchorX + offsetX));
        st.ring.ringY[s] = static_cast<std::int16_t>(std::lrint(anchorY + offsetY));
    }
}

// Three worms of a shape, anchored at (x + 100 i + sweep, y) with the ring cursor starting at
// `startCursor`, over 40 sweeps: the same pixels, ring and cursor as the rules give.
void expectTheRules(WormShape shape, float x0, float y, int startCursor, const std::string& name) {
    auto sv = std::make_unique<Services>();
    auto st = std::make_unique<AnimationState>();
    auto ruled = std::make_unique<AnimationState>();
    auto screen = std::make_unique<Screen>();
    st->wormCount = ruled->wormCount = 3;
    st->ringCursor = ruled->ringCursor = startCursor;
    for (int sweep = 0; sweep < 40; ++sweep) {
        st->turnAngle = ruled->turnAngle = 0.3f * static_cast<float>(sweep);
        st->waveClock = ruled->waveClock = 0.7f * static_cast<float>(sweep);
        for (int i = 1; i <= 3; ++i) {
            const float x = x0 + 100.0f * static_cast<float>(i) + static_cast<float>(sweep);
            const float heading = 0.9f * static_cast<float>(i);
            const float sign = i % 2 ? 1.0f : -1.0f;
            drawWorm(*sv, *st, x, y, shape.segmentCount, shape.spacing, shape.amplitude, heading,
                     0.4f, sign, static_cast<float>(2 + i));
            stepByTheRules(*screen, *ruled, x, y, shape.segmentCount, shape.spacing,
                           shape.amplitude, heading, 0.4f, sign, 2 + i);
        }
        ASSERT_TRUE(sv->screen.pixels == screen->pixels) << name << ", sweep " << sweep;
        ASSERT_EQ(sv->screen.graphicsCursor, screen->graphicsCursor) << name;
    }
    EXPECT_TRUE(st->ring.ringX == ruled->ring.ringX) << name;
    EXPECT_TRUE(st->ring.ringY == ruled->ring.ringY) << name;
    EXPECT_EQ(st->ringCursor, ruled->ringCursor) << name;
}

// Bodies longer than the step works out at once (8 points), a whole number of them and not, and
// a few points with a wider wave.
TEST(WormShapes, OtherShapesFollowTheRules) {
    for (const WormShape shape : {WormShape{12, 3, 4}, WormShape{16, 2, 9}, WormShape{8, 4, 6},
                                  WormShape{3.5f, 6, 11}, WormShape{1, 5, 7}})
        expectTheRules(shape, 0, 200, 0, std::to_string(shape.segmentCount) + " points");
}

// The animation's own shapes, wherever the body lies and wherever its slots fall: on the
// screen, across its edges, beyond what 16 bits hold, and over the ring's end.
TEST(WormShapes, TheAnimationsShapesFollowTheRules) {
    struct Case {
        const char* name;
        float x, y;
        int startCursor;
    } cases[] = {{"on the screen", 0, 200, 0},
                 {"across the edges", -300, 476, 0},
                 {"beyond 16 bits", 40000, 200, 0},
                 {"over the ring's end", 0, 200, 13}};
    for (const WormShape shape : {crawlWorm, primingWorm})
        for (const Case& c : cases)
            expectTheRules(shape, c.x, c.y, c.startCursor, c.name);
}

} // namespace
} // namespace wormfall
