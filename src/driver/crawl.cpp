#include <cmath>

#include "pacing.h"
#include "phases.h"
#include "screen/singleMath.h"
#include "worm/worm.h"

namespace wormfall {
namespace {

constexpr float turnStep = 0.08f;
constexpr float turnWrap = 6.28f; // above this the turn angle starts again from exactly 0
constexpr float waveStep = 0.2f;
constexpr float fullTurn = 6.28f; // the nudge's random angle
constexpr float anchorLeast = 20.0f;
constexpr float anchorMostX = 600.0f;
constexpr float anchorMostY = 440.0f;

float signOf(float v) {
    return v < 0.0f ? -1.0f : (v > 0.0f ? 1.0f : 0.0f);
}

// (-1) raised to floor(5r): +1 for 0, 2, 4 and -1 for 1, 3.
float drawTurnSign(Services& sv) {
    return static_cast<int>(std::floor(5.0f * random(sv))) % 2 == 0 ? 1.0f : -1.0f;
}

float clamped(float v, float least, float most) {
    if (v > most) v = most;
    if (v < least) v = least;
    return v;
}

// One of worms 1 to wormCount - 1 gets a new turn sign and moves a pixel, to be drawn at its
// new place in the next frame.
void nudge(Services& sv, AnimationState& st) {
    WormTable& w = st.worms;
    const int k =
        static_cast<int>(std::floor(static_cast<float>(st.wormCount - 1) * random(sv))) + 1;
    w.turnSign[k] = drawTurnSign(sv);
    const float dx = signOf(cosSingle(fullTurn * random(sv)));
    const float dy = signOf(cosSingle(fullTurn * random(sv)));
    w.anchorX[k] = clamped(w.anchorX[k] + dx, anchorLeast, anchorMostX);
    w.anchorY[k] = clamped(w.anchorY[k] + dy, anchorLeast, anchorMostY);
}

} // namespace

void crawlSweep(Services& sv, AnimationState& st) {
    st.turnAngle = st.turnAngle + turnStep;
    if (st.turnAngle > turnWrap) st.turnAngle = 0;
    st.waveClock = st.waveClock + waveStep;
    prepareSweep(st);
    for (int i = 1; i <= st.wormCount; ++i)
        drawTableWorm(sv, st, i);
}

void crawlFrame(Services& sv, AnimationState& st) {
    const int frame = ++st.crawlFrames;
    sv.moment = {Phase::crawl, frame};
    crawlSweep(sv, st);
    nudge(sv, st);
    presentFrame(sv, {Phase::crawl, frame}, crawlFrameSeconds);
    st.polledKey = pollKey(sv);
}

void crawlPhase(Services& sv, AnimationState& st) {
    do {
        crawlFrame(sv, st);
        checkBreak(sv); // a break that came with the poll
    } while (st.polledKey.empty());
}

void showCreditIfAsked(Services& sv, AnimationState& st) {
    if (st.polledKey != "?") return; // an extended key has two characters and never matches
    setTextColour(sv.screen, 4);
    printLine(sv.screen, creditText);
    presentFrame(sv, {Phase::credit, 0}, unpaced);
    waitKey(sv); // its key is not used; a break typed meanwhile is noticed as the finale starts
}

} // namespace wormfall
