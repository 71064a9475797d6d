#include <cmath>

#include "figure/figure.h"
#include "pacing.h"
#include "phases.h"
#include "worm/worm.h"

namespace wormfall {
namespace {

// The worm table's ranges: headings and wave phases in [0, 6), anchors 20 pixels in from the
// left, right and top and 40 from the bottom, colours 3 to 6.
constexpr double angleRange = 6.0;
constexpr double anchorRangeX = 600.0;
constexpr double anchorRangeY = 420.0;
constexpr double anchorMargin = 20.0;
constexpr double turnSignDraw = 5.0; // floor(5r) even: +1, odd: -1
constexpr double colourCount = 4.0;
constexpr double firstColour = 3.0;

// The priming sweep's own steps, before the crawl's.
constexpr float primingTurnStep = 0.05f;
constexpr float primingWaveStep = 0.3f;

} // namespace

void startUp(Services& sv, AnimationState& st) {
    sv.moment = {Phase::startUp, 0};
    st.wormCount = maxWorms;
    st.worms = WormTable{};
    setGraphicsMode(sv);
    seedRandom(sv, timeOfDay(sv)); // no random value is drawn before this
    makeFigureSprite(sv.screen, st.figureSprite);
    markMoment(sv, {Phase::figure, 0}); // drawn only to be captured: nobody is shown it
    clearScreen(sv.screen);
}

void fillWormTable(Services& sv, AnimationState& st) {
    WormTable& w = st.worms;
    for (int i = 1; i <= st.wormCount; ++i) {
        // The products and sums are formed in double and rounded once when stored.
        w.heading[i] = static_cast<float>(angleRange * random(sv));
        w.wavePhase[i] = static_cast<float>(angleRange * random(sv));
        w.anchorX[i] = static_cast<float>(anchorRangeX * random(sv) + anchorMargin);
        w.anchorY[i] = static_cast<float>(anchorRangeY * random(sv) + anchorMargin);
        w.turnSign[i] =
            static_cast<long>(std::floor(turnSignDraw * random(sv))) % 2 == 0 ? 1.0f : -1.0f;
        w.colour[i] = static_cast<float>(std::floor(colourCount * random(sv)) + firstColour);
    }
}

void primingSweep(Services& sv, AnimationState& st) {
    const WormTable& w = st.worms;
    for (int i = 1; i <= st.wormCount; ++i) {
        st.turnAngle = st.turnAngle + primingTurnStep;
        st.waveClock = st.waveClock + primingWaveStep;
        drawWorm(sv, st, w.anchorX[i], w.anchorY[i], primingWorm.segmentCount, primingWorm.spacing,
                 primingWorm.amplitude, w.heading[i], w.wavePhase[i], w.turnSign[i], 0);
    }
    presentFrame(sv, {Phase::primed, 0}, unpaced);
}

} // namespace wormfall
