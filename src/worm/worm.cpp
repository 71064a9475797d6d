#include "worm.h"

#include <array>
#include <cstdint>

#include "screen/Draw.h"
#include "screen/singleMath.h"
#include "screen/singleTrig.h"

namespace wormfall {
namespace {

std::int16_t waveFactorAt(float axialStart, float axial, float amplitude) {
    return static_cast<std::int16_t>(
        roundToInt(cosSingle((axialStart - axial) / 5.0f) * amplitude));
}

// The wave's shape along the body depends only on the body shape; for the two the animation
// draws it is worked out once, at start-up. Any other shape is worked out point by point.
constexpr int shapePoints = 5;
static_assert(crawlWorm.segmentCount == shapePoints && primingWorm.segmentCount == shapePoints);

struct WaveShape {
    WormShape body;
    std::array<std::int16_t, shapePoints> factor;
};

WaveShape waveShapeOf(WormShape body) {
    WaveShape shape{body, {}};
    const float axialStart = -((body.segmentCount - 1.0f) * body.spacing) / 2.0f;
    for (int j = 1; j <= shapePoints; ++j) {
        const float axial = static_cast<float>(j - 1) * body.spacing + axialStart;
        shape.factor[static_cast<std::size_t>(j - 1)] =
            waveFactorAt(axialStart, axial, body.amplitude);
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

} // namespace

void drawWorm(Services& sv, AnimationState& st, float anchorX, float anchorY, float segmentCount,
              float spacing, float amplitude, float heading, float wavePhase, float turnSign,
              float colour) {
    Screen& screen = sv.screen;
    BodyRing& ring = st.ring;
    const float axialStart = -((segmentCount - 1.0f) * spacing) / 2.0f;
    const CosSin axis = cosSinSingle(turnSign * st.turnAngle + heading);
    // Same for every body point of the call.
    const float swing = cosSinSingle(wavePhase + st.waveClock).cos;
    const int drawColour = roundToInt(colour);
    const int ringLength = static_cast<int>(segmentCount) * st.wormCount;
    const WaveShape* shape = knownWaveShape(segmentCount, spacing, amplitude);

    int oldX = 0, oldY = 0, prevX = 0, prevY = 0;
    int j = 1;        // the body point erased and drawn next
    int computed = 0; // body points worked out so far
    float point = 1;
    while (point <= segmentCount) {
        // The new points of up to 16 body points are worked out first, so that the
        // lines below do not wait for the arithmetic; nothing the lines do changes
        // them.
        std::array<int, 16> newX, newY;
        int count = 0;
        for (; count < 16 && point <= segmentCount; ++count, ++computed, point += 1.0f) {
            const float axial = (point - 1.0f) * spacing + axialStart;
            const std::int16_t waveFactor = shape
                                                ? shape->factor[static_cast<std::size_t>(computed)]
                                                : waveFactorAt(axialStart, axial, amplitude);
            const float lateral = static_cast<float>(waveFactor) * swing;
            const float offsetX = axial * axis.cos - lateral * axis.sin;
            const float offsetY = axial * axis.sin + lateral * axis.cos;
            // Each sum is formed once and serves both the segment's end and the ring
            // entry, so the erase one sweep later meets the drawn pixels exactly.
            newX[static_cast<std::size_t>(count)] = roundToInt(anchorX + offsetX);
            newY[static_cast<std::size_t>(count)] = roundToInt(anchorY + offsetY);
        }

        for (int k = 0; k < count; ++k, ++j) {
            if (++st.ringCursor > ringLength) st.ringCursor = 1;
            const auto s = static_cast<std::size_t>(st.ringCursor);
            const int ringX = ring.ringX[s];
            const int ringY = ring.ringY[s];
            if (j == 1) {
                oldX = ringX;
                oldY = ringY;
            }
            drawLine(screen, ringX, ringY, oldX, oldY, 0);
            oldX = ringX;
            oldY = ringY;

            const int x = newX[static_cast<std::size_t>(k)];
            const int y = newY[static_cast<std::size_t>(k)];
            if (j == 1) {
                prevX = x;
                prevY = y;
            }
            drawLine(screen, prevX, prevY, x, y, drawColour);
            prevX = x;
            prevY = y;
            ring.ringX[s] = static_cast<std::int16_t>(x);
            ring.ringY[s] = static_cast<std::int16_t>(y);
        }
    }
}

} // namespace wormfall
