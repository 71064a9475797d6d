#include "figure/figure.h"
#include "phases.h"
#include "worm/worm.h"

#include <cmath>

namespace wormfall {

void startUp(Services& sv, AnimationState& st) {
    sv.moment = {Phase::startUp, 0};
    checkBreak(sv);
    st.wormCount = maxWorms;
    checkBreak(sv);
    st.worms = WormTable{};
    checkBreak(sv);
    setGraphicsMode(sv);
    checkBreak(sv);
    seedRandom(sv, timeOfDay(sv)); // no random value is drawn before this
    checkBreak(sv);
    makeFigureSprite(sv, st.figureSprite);
    presentFrame(sv, {Phase::figure, 0});
    checkBreak(sv);
    clearScreen(sv.screen);
}

void fillWormTable(Services& sv, AnimationState& st) {
    WormTable& w = st.worms;
    for (int i = 1; i <= st.wormCount; ++i) {
        checkBreak(sv);
        // The products and sums are formed in double and rounded once when stored.
        w.heading[i] = static_cast<float>(6.0 * random(sv));
        w.wavePhase[i] = static_cast<float>(6.0 * random(sv));
        w.anchorX[i] = static_cast<float>(600.0 * random(sv) + 20.0);
        w.anchorY[i] = static_cast<float>(420.0 * random(sv) + 20.0);
        w.turnSign[i] = static_cast<long>(std::floor(5.0 * random(sv))) % 2 == 0 ? 1.0f : -1.0f;
        w.colour[i] = static_cast<float>(std::floor(4.0 * random(sv)) + 3.0);
    }
}

void primingSweep(Services& sv, AnimationState& st) {
    const WormTable& w = st.worms;
    for (int i = 1; i <= st.wormCount; ++i) {
        checkBreak(sv);
        st.turnAngle = st.turnAngle + 0.05f;
        checkBreak(sv);
        st.waveClock = st.waveClock + 0.3f;
        checkBreak(sv);
        drawWorm(sv, st, w.anchorX[i], w.anchorY[i], 5, 5, 5, w.heading[i], w.wavePhase[i],
                 w.turnSign[i], 0);
    }
    presentFrame(sv, {Phase::primed, 0});
}

} // namespace wormfall
