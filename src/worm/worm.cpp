#include "worm.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "screen/Draw.h"
#include "screen/chain.h"
#include "screen/singleMath.h"
#include "sweepAngles.h"

namespace wormfall {
namespace {

float axialStartOf(float segmentCount, float spacing) {
    return -((segmentCount - 1.0f) * spacing) / 2.0f;
}

// Body point `point`'s place along the axis.
float axialAt(float point, float spacing, float axialStart) {
    return (point - 1.0f) * spacing + axialStart;
}

std::int16_t waveFactorAt(float axialStart, float axial, float amplitude) {
    return static_cast<std::int16_t>(
        roundToInt(cosSingle((axialStart - axial) / 5.0f) * amplitude));
}

// Kept for the page: with factors worked out each step, its crawl frame takes 16.9 µs, not 11.6.
// Along the body, the two shapes the animation draws have the same five points; their places
// and wave factors are worked out once, at start-up. Any other shape is worked out point by
// point.
constexpr int shapePoints = 5;
static_assert(crawlWorm.segmentCount == shapePoints && primingWorm.segmentCount == shapePoints);

struct WaveShape {
    WormShape body;
    std::array<float, shapePoints> axial;
    std::array<std::int16_t, shapePoints> factor;
};

WaveShape waveShapeOf(WormShape body) {
    WaveShape shape{body, {}, {}};
    const float axialStart = axialStartOf(body.segmentCount, body.spacing);
    float point = 1;
    for (std::size_t k = 0; k < shapePoints; ++k, point += 1.0f) {
        shape.axial[k] = axialAt(point, body.spacing, axialStart);
        shape.factor[k] = waveFactorAt(axialStart, shape.axial[k], body.amplitude);
    }
    return shape;
}

const WaveShape crawlWave = waveShapeOf(crawlWorm);
const WaveShape primingWave = waveShapeOf(primingWorm);

const WaveShape* knownWaveShape(float segmentCount, float spacing, float amplitude) {
    for (const WaveShape* shape : {&crawlWave, &primingWave})
        if (shape->body.segmentCount == segmentCount && shape->body.spacing == spacing &&
            shape->body.amplitude == amplitude)
            return shape;
    return nullptr;
}

// What every body point of one call shares.
struct Placing {
    float anchorX, anchorY;
    CosSin axis;
    float swing; // the cosine of the swing angle
};

// A new body point. Each sum is formed once and serves both the segment's end and the ring
// entry, so that the erase one sweep later meets the drawn pixels exactly.
[[gnu::always_inline]] inline Point newPoint(const Placing& p, float axial,
                                             std::int16_t waveFactor) {
    const float lateral = static_cast<float>(waveFactor) * p.swing;
    const float offsetX = axial * p.axis.cos - lateral * p.axis.sin;
    const float offsetY = axial * p.axis.sin + lateral * p.axis.cos;
    return {roundToInt(p.anchorX + offsetX), roundToInt(p.anchorY + offsetY)};
}

// The next ring slot's point, the old body's, replaced by the new body's; `cursor` is the ring
// cursor, kept in a register for the call.
[[gnu::always_inline]] inline Point swapIntoRing(BodyRing& ring, int& cursor, int ringLength,
                                                 Point drawn) {
    if (++cursor > ringLength) cursor = 1;
    const auto s = static_cast<std::size_t>(cursor);
    const Point old{ring.ringX[s], ring.ringY[s]};
    ring.ringX[s] = static_cast<std::int16_t>(drawn.x);
    ring.ringY[s] = static_cast<std::int16_t>(drawn.y);
    return old;
}

// The new points are worked out and swapped into the ring for the old ones first, then the old
// segments are erased and the new ones drawn, point by point.
void drawBody(Screen& screen, AnimationState& st, const WaveShape& shape, const Placing& placing,
              int ringLength, int colour) {
    std::array<Point, shapePoints> oldPoints, newPoints;
    int cursor = st.ringCursor;
    for (std::size_t k = 0; k < shapePoints; ++k) {
        newPoints[k] = newPoint(placing, shape.axial[k], shape.factor[k]);
        oldPoints[k] = swapIntoRing(st.ring, cursor, ringLength, newPoints[k]);
    }
    st.ringCursor = cursor;
    eraseAndDrawChain(screen, oldPoints[0], newPoints[0], oldPoints, newPoints, colour);
}

// Any other shape: its wave factors worked out point by point, up to 8 points at a time. Out of
// line, so that the animation's own shapes keep their code small.
[[gnu::noinline]] void drawBody(Screen& screen, AnimationState& st, float segmentCount,
                                float spacing, float amplitude, const Placing& placing,
                                int ringLength, int colour) {
    const float axialStart = axialStartOf(segmentCount, spacing);
    Point oldBefore, newBefore; // the point before the next one, on the old body and on the new
    bool first = true;
    int cursor = st.ringCursor;
    float point = 1;
    while (point <= segmentCount) {
        std::array<Point, 8> oldPoints, newPoints;
        std::size_t count = 0;
        for (; count < newPoints.size() && point <= segmentCount; ++count, point += 1.0f) {
            const float axial = axialAt(point, spacing, axialStart);
            newPoints[count] = newPoint(placing, axial, waveFactorAt(axialStart, axial, amplitude));
            oldPoints[count] = swapIntoRing(st.ring, cursor, ringLength, newPoints[count]);
        }
        st.ringCursor = cursor;
        if (first) { // the body's first point: a single pixel of each
            oldBefore = oldPoints[0];
            newBefore = newPoints[0];
            first = false;
        }
        eraseAndDrawChain(screen, oldBefore, newBefore, std::span(oldPoints).first(count),
                          std::span(newPoints).first(count), colour);
        oldBefore = oldPoints[count - 1];
        newBefore = newPoints[count - 1];
    }
}

} // namespace

void drawWorm(Services& sv, AnimationState& st, float anchorX, float anchorY, float segmentCount,
              float spacing, float amplitude, float heading, float wavePhase, float turnSign,
              float colour) {
    const int drawColour = roundToInt(colour);
    const int ringLength = static_cast<int>(segmentCount) * st.wormCount;
    const WaveShape* const shape = knownWaveShape(segmentCount, spacing, amplitude);
    const WormTrig trig = wormTrig(st.sweepAngles, axisAngle(turnSign, st.turnAngle, heading),
                                   swingAngle(wavePhase, st.waveClock));
    const Placing placing{anchorX, anchorY, trig.axis, trig.swing};
    if (shape)
        drawBody(sv.screen, st, *shape, placing, ringLength, drawColour);
    else
        drawBody(sv.screen, st, segmentCount, spacing, amplitude, placing, ringLength, drawColour);
}

void drawTableWorm(Services& sv, AnimationState& st, int worm) {
    const WormTable& w = st.worms;
    drawWorm(sv, st, w.anchorX[worm], w.anchorY[worm], crawlWorm.segmentCount, crawlWorm.spacing,
             crawlWorm.amplitude, w.heading[worm], w.wavePhase[worm], w.turnSign[worm],
             w.colour[worm]);
}

} // namespace wormfall
