#include <cmath>

#include "phases.h"
#include "screen/singleMath.h"
#include "worm/worm.h"

namespace wormfall {
namespace {

float signOf(float v) {
    return v < 0.0f ? -1.0f : (v > 0.0f ? 1.0f : 0.0f);
}

// (-1) raised to floor(5r): +1 for 0, 2, 4 and -1 for 1, 3.
float drawTurnSign(Services& sv) {
    return static_cast<int>(std::floor(5.0f * random(sv))) % 2 == 0 ? 1.0f : -1.0f;
}

} // namespace

void crawlFrame(Services& sv, AnimationState& st) {
    const int frame = ++st.crawlFrames;
    sv.moment = {Phase::crawl, frame};
    WormTable& w = st.worms;
    checkBreak(sv);
    st.turnAngle = st.turnAngle + 0.08f;
    checkBreak(sv);
    if (st.turnAngle > 6.28f) st.turnAngle = 0; // to exactly 0, not turnAngle - 6.28
    checkBreak(sv);
    st.waveClock = st.waveClock + 0.2f;
    checkBreak(sv);
    for (int i = 1; i <= st.wormCount; ++i)
        drawWorm(sv, st, w.anchorX[i], w.anchorY[i], 5, 5, 7, w.heading[i], w.wavePhase[i],
                 w.turnSign[i], w.colour[i]);

    // The nudge: one of worms 1 to wormCount - 1, drawn at its new place in the next frame.
    checkBreak(sv);
    const int k =
        static_cast<int>(std::floor(static_cast<float>(st.wormCount - 1) * random(sv))) + 1;
    checkBreak(sv);
    w.turnSign[k] = drawTurnSign(sv);
    checkBreak(sv);
    const float dx = signOf(cosSingle(6.28f * random(sv)));
    checkBreak(sv);
    const float dy = signOf(cosSingle(6.28f * random(sv)));
    checkBreak(sv);
    w.anchorX[k] = w.anchorX[k] + dx;
    checkBreak(sv);
    w.anchorY[k] = w.anchorY[k] + dy;
    checkBreak(sv);
    if (w.anchorX[k] > 600.0f) w.anchorX[k] = 600.0f;
    if (w.anchorX[k] < 20.0f) w.anchorX[k] = 20.0f;
    if (w.anchorY[k] > 440.0f) w.anchorY[k] = 440.0f;
    if (w.anchorY[k] < 20.0f) w.anchorY[k] = 20.0f;

    presentFrame(sv, {Phase::crawl, frame});
    checkBreak(sv);
    st.polledKey = pollKey(sv);
}

void crawlPhase(Services& sv, AnimationState& st) {
    do {
        crawlFrame(sv, st);
        checkBreak(sv);
    } while (st.polledKey.empty());
}

void keyTest(Services& sv, AnimationState& st) {
    checkBreak(sv);
    if (st.polledKey != "?") return; // an extended key has two characters and never matches
    setTextColour(sv.screen, 4);
    printLine(sv.screen, creditText);
    presentFrame(sv, {Phase::credit, 0});
    waitKey(sv); // its key is not used
}

} // namespace wormfall
