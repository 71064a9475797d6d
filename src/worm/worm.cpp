#include "worm.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "screen/Draw.h"
#include "screen/chain.h"
#include "screen/fivePointChain.h"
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

// Along the body, the two shapes the animation draws have the same five points; their places
// and wave factors are worked out once, at start-up. Any other shape is worked out point by
// point.
constexpr int shapePoints = 5;
static_assert(crawlWorm.segmentCount == shapePoints && primingWorm.segmentCount == shapePoints);

// The same as floats in the lanes of two vectors of four, the last point in every lane of the
// second, for working out the five points at once.
using ShapeLanes = std::array<float, 8>;

struct WaveShape {
    WormShape body;
    std::array<float, shapePoints> axial;
    std::array<std::int16_t, shapePoints> factor;
    alignas(16) ShapeLanes axialLanes;
    alignas(16) ShapeLanes factorLanes;
};

WaveShape waveShapeOf(WormShape body) {
    WaveShape shape{body, {}, {}, {}, {}};
    const float axialStart = axialStartOf(body.segmentCount, body.spacing);
    float point = 1;
    for (std::size_t k = 0; k < shapePoints; ++k, point += 1.0f) {
        shape.axial[k] = axialAt(point, body.spacing, axialStart);
        shape.factor[k] = waveFactorAt(axialStart, shape.axial[k], body.amplitude);
    }
    for (std::size_t k = 0; k < shape.axialLanes.size(); ++k) {
        shape.axialLanes[k] = shape.axial[std::min<std::size_t>(k, shapePoints - 1)];
        shape.factorLanes[k] =
            static_cast<float>(shape.factor[std::min<std::size_t>(k, shapePoints - 1)]);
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

#if defined(__SSE2__)
// The five new points in lanes, each as newPoint works it out. False when one lies beyond 16 bits
// or is not a number: such a body is drawn point by point, where the lines take the whole point
// and the ring its low 16 bits.
[[gnu::always_inline]] inline bool newPointLanes(const Placing& p, const WaveShape& shape,
                                                 FivePoints& points) {
    const __m128 cos = _mm_set1_ps(p.axis.cos), sin = _mm_set1_ps(p.axis.sin);
    const __m128 swing = _mm_set1_ps(p.swing);
    __m128i x[2], y[2];
    for (std::size_t h = 0; h < 2; ++h) {
        const __m128 axial = _mm_load_ps(&shape.axialLanes[4 * h]);
        const __m128 lateral = _mm_mul_ps(_mm_load_ps(&shape.factorLanes[4 * h]), swing);
        const __m128 offsetX = _mm_sub_ps(_mm_mul_ps(axial, cos), _mm_mul_ps(lateral, sin));
        const __m128 offsetY = _mm_add_ps(_mm_mul_ps(axial, sin), _mm_mul_ps(lateral, cos));
        x[h] = _mm_cvtps_epi32(_mm_add_ps(_mm_set1_ps(p.anchorX), offsetX));
        y[h] = _mm_cvtps_epi32(_mm_add_ps(_mm_set1_ps(p.anchorY), offsetY));
    }
    // Within 16 bits exactly when v + 2^15 has nothing above its low 16 bits.
    const auto above = [](__m128i v) {
        return _mm_srli_epi32(_mm_add_epi32(v, _mm_set1_epi32(0x8000)), 16);
    };
    const __m128i wide = _mm_or_si128(_mm_or_si128(above(x[0]), above(x[1])),
                                      _mm_or_si128(above(y[0]), above(y[1])));
    points = {_mm_packs_epi32(x[0], x[1]), _mm_packs_epi32(y[0], y[1])};
    return _mm_movemask_epi8(_mm_cmpeq_epi32(wide, _mm_setzero_si128())) == 0xffff;
}

// Ring slots s to s + 4 in lanes, and put back.
[[gnu::always_inline]] inline __m128i slotLanes(const std::int16_t* slots) {
    const __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(slots));
    return _mm_shufflehi_epi16(_mm_insert_epi16(four, slots[4], 4), _MM_SHUFFLE(0, 0, 0, 0));
}
[[gnu::always_inline]] inline void putSlotLanes(std::int16_t* slots, __m128i lanes) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(slots), lanes);
    slots[4] = static_cast<std::int16_t>(_mm_extract_epi16(lanes, 4));
}

// The body's five points at once, when its slots follow one another in the ring.
[[gnu::always_inline]] inline bool drawBodyInLanes(Screen& screen, AnimationState& st,
                                                   const WaveShape& shape, const Placing& placing,
                                                   int ringLength, int colour) {
    const int first = st.ringCursor + 1;
    FivePoints drawn;
    if (first < 1 || first + shapePoints - 1 > ringLength || !newPointLanes(placing, shape, drawn))
        return false;
    const auto s = static_cast<std::size_t>(first);
    const FivePoints erased{slotLanes(&st.ring.ringX[s]), slotLanes(&st.ring.ringY[s])};
    putSlotLanes(&st.ring.ringX[s], drawn.x);
    putSlotLanes(&st.ring.ringY[s], drawn.y);
    st.ringCursor = first + shapePoints - 1;
    eraseAndDrawFivePoints(screen, erased, drawn, colour);
    return true;
}
#endif

// The new points are worked out and swapped into the ring for the old ones first, then the old
// segments are erased and the new ones drawn, point by point. In the two shapes the animation
// draws, the five points at once.
void drawBody(Screen& screen, AnimationState& st, const WaveShape& shape, const Placing& placing,
              int ringLength, int colour) {
#if defined(__SSE2__)
    if (drawBodyInLanes(screen, st, shape, placing, ringLength, colour)) return;
#endif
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
    // The sweep's table is by worm: the one whose slots come next, five to a worm in the two
    // shapes the animation draws.
    const int firstSlot = st.ringCursor + 1 > ringLength ? 1 : st.ringCursor + 1;
    const int worm = shape ? (firstSlot - 1) / shapePoints + 1 : 0;
    const WormTrig trig = wormTrig(st.sweepAngles, worm, axisAngle(turnSign, st.turnAngle, heading),
                                   swingAngle(wavePhase, st.waveClock));
    const Placing placing{anchorX, anchorY, trig.axis, trig.swing};
    if (shape)
        drawBody(sv.screen, st, *shape, placing, ringLength, drawColour);
    else
        drawBody(sv.screen, st, segmentCount, spacing, amplitude, placing, ringLength, drawColour);
}

} // namespace wormfall
