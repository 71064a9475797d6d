#include <span>

#include "pacing.h"
#include "phases.h"
#include "screen/Draw.h"
#include "worm/worm.h"

namespace wormfall {
namespace {

constexpr float finaleTurnAngle = 1.57f; // also the heading of a landed worm
constexpr float hopHeight = 20.0f;
constexpr float fallGrowth = 1.005f;
constexpr float landingLine = 530.0f;
constexpr float groundLine = 450.0f;
constexpr int toneFrequency = 100;
constexpr float toneTicks = 0.2f;
constexpr float riseStartY = 400.0f;
constexpr float riseLastY = 10.0f; // the rise stops after the first placement below this

void drawFinaleWorm(Services& sv, AnimationState& st, int i) {
    const WormTable& w = st.worms;
    drawWorm(sv, st, w.anchorX[i], w.anchorY[i], crawlWorm.segmentCount, crawlWorm.spacing,
             crawlWorm.amplitude, w.heading[i], w.wavePhase[i], w.turnSign[i], w.colour[i]);
}

} // namespace

void finaleStart(Services& sv, AnimationState& st) {
    checkBreak(sv); // a break typed while the credit waited for its key
    st.fallSpeed = 1.0f;
    st.turnAngle = finaleTurnAngle;
}

void hop(Services& sv, AnimationState& st) {
    sv.moment = {Phase::hop, 0};
    prepareSweep(st);
    for (int i = 1; i <= st.wormCount; ++i) {
        st.worms.anchorY[i] = st.worms.anchorY[i] - hopHeight;
        drawFinaleWorm(sv, st, i);
    }
    presentFrame(sv, {Phase::hop, 0}, crawlFrameSeconds);
}

void fallStep(Services& sv, AnimationState& st, int i) {
    WormTable& w = st.worms;
    st.fallSpeed = st.fallSpeed * fallGrowth;
    drawFinaleWorm(sv, st, i); // the draw comes before the move
    w.anchorY[i] = w.anchorY[i] + st.fallSpeed;
    if (w.anchorY[i] > landingLine) {
        w.anchorY[i] = groundLine;
        // Start-up headings are multiples of 3 * 2^-23 in [1, 2), which 1.57 is not, so this is
        // true exactly at a worm's first pass of the landing line.
        if (w.heading[i] != finaleTurnAngle) {
            w.heading[i] = finaleTurnAngle;
            ++st.landedCount;
        }
    }
}

void fall(Services& sv, AnimationState& st) {
    do {
        const int sweep = ++st.fallSweeps;
        sv.moment = {Phase::fall, sweep};
        prepareSweep(st);
        for (int i = 1; i <= st.wormCount; ++i)
            fallStep(sv, st, i);
        presentFrame(sv, {Phase::fall, sweep}, fallSweepSeconds);
    } while (st.landedCount != st.wormCount); // tested only after a whole sweep
}

void rise(Services& sv, AnimationState& st) {
    st.riseY = riseStartY;
    st.riseX = random(sv) * 500.0f + 50.0f;
    const int x = roundToInt(st.riseX);
    do {
        const int step = st.placements + 1;
        sv.moment = {Phase::rise, step};
        st.riseY = st.riseY - 1.0f;
        // The pause between placements is the platform's pacing, taken when each placement is
        // presented, in place of a counted busy-wait.
        if (!pollKey(sv).empty()) endProgram(sv, EndReason::keyDuringRise);
        checkBreak(sv); // a key polled with the break still wins
        putBlock(sv.screen, x, roundToInt(st.riseY), std::span<const std::uint8_t>(st.figureSprite),
                 BlockMode::copy);
        st.placements = step;
        presentFrame(sv, {Phase::rise, step}, riseStepSeconds);
    } while (!(st.riseY < riseLastY));
}

void runFinale(Services& sv, AnimationState& st) {
    finaleStart(sv, st);
    hop(sv, st);
    fall(sv, st);
    playTone(sv, toneFrequency, toneTicks);
    rise(sv, st);
    clearScreen(sv.screen);
    presentFrame(sv, {Phase::cleared, 0}, unpaced);
    endProgram(sv, EndReason::cleared);
}

} // namespace wormfall
