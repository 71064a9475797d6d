#include "worm.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "screen/Draw.h"
#include "screen/singleMath.h"

namespace wormfall {
namespace {

// The wave's shape along the body depends only on segmentCount, spacing and
// amplitude, which take two sets of values in the whole run; each set is worked
// out once and kept here.
struct WaveShape {
    float segmentCount = -1, spacing = 0, amplitude = 0;
    int points = 0;
    std::array<std::int16_t, 16> factor{};
};

std::int16_t waveFactorAt(float axialStart, float axial, float amplitude) {
    return static_cast<std::int16_t>(
        roundToInt(cosSingle((axialStart - axial) / 5.0f) * amplitude));
}

const WaveShape* waveShape(float segmentCount, float spacing, float amplitude, float axialStart) {
    static std::array<WaveShape, 4> cache{};
    for (const WaveShape& shape : cache)
        if (shape.segmentCount == segmentCount && shape.spacing == spacing &&
            shape.amplitude == amplitude)
            return &shape;
    if (!(segmentCount >= 1.0f && segmentCount <= 16.0f)) return nullptr;
    static unsigned next = 0;
    WaveShape& shape = cache[next++ % cache.size()];
    shape = WaveShape{segmentCount, spacing, amplitude, 0, {}};
    for (float j = 1; j <= segmentCount; j += 1.0f) {
        const float axial = (j - 1.0f) * spacing + axialStart;
        shape.factor[static_cast<std::size_t>(shape.points++)] =
            waveFactorAt(axialStart, axial, amplitude);
    }
    return &shape;
}

// The cosine and sine of a single exactly as cosSingle and sinSingle give them,
// mostly without the library's call, whose wait is the longest part of a worm
// step. The argument is cut to y within pi/4 of a multiple n of pi/2 (pi/2 in
// three parts, exact for |x| below 2^20); the classic kernel polynomials give
// cos y and sin y to about 2^-50 of the value. A value so near the middle
// between two singles that this error could tip its rounding is left to the
// library, and so is an argument of 2^20 or more. tools/measure/check-trig.sh
// compares every single below 2^20 with the library.
constexpr float fastTrigLimit = 1048576.0f;
constexpr double twoOverPi = 6.36619772367581382433e-01;
constexpr double piOver2Part1 = 1.57079632673412561417e+00; // the first 33 bits of pi/2
constexpr double piOver2Part2 = 6.07710050630396597660e-11; // the next 33 bits
constexpr double piOver2Part3 = 2.02226624879595063154e-21; // pi/2 - part 1 - part 2
constexpr double doubtMargin = 0x1p-44;                     // far beyond the error of either way

struct Reduced {
    double y;          // x - n pi/2
    unsigned quadrant; // n mod 4
};

inline Reduced reduce(float x) {
    constexpr double shifter = 0x1.8p52; // adding it rounds to a whole number in the low bits
    const double d = x;
    const double shifted = d * twoOverPi + shifter;
    const double n = shifted - shifter;
    const double r = d - n * piOver2Part1; // exact
    const double y = (r - n * piOver2Part2) - n * piOver2Part3;
    return {y, static_cast<unsigned>(std::bit_cast<std::uint64_t>(shifted) & 3u)};
}

// The polynomials are taken two terms at a time (Estrin's scheme), for a
// shorter wait than term by term at the same accuracy.
inline double kernelCos(double y) {
    constexpr double c1 = 4.16666666666666019037e-02, c2 = -1.38888888888741095749e-03,
                     c3 = 2.48015872894767294178e-05, c4 = -2.75573143513906633035e-07,
                     c5 = 2.08757232129817482790e-09, c6 = -1.13596475577881948265e-11;
    const double z = y * y;
    const double z2 = z * z;
    const double p = (c1 + z * c2) + z2 * (c3 + z * c4) + (z2 * z2) * (c5 + z * c6);
    return 1.0 - (0.5 * z - z2 * p);
}

inline double kernelSin(double y) {
    constexpr double s1 = -1.66666666666666324348e-01, s2 = 8.33333333332248946124e-03,
                     s3 = -1.98412698298579493134e-04, s4 = 2.75573137070700676789e-06,
                     s5 = -2.50507602534068634195e-08, s6 = 1.58969099521155010221e-10;
    const double z = y * y;
    const double z2 = z * z;
    const double p = (s1 + z * s2) + z2 * (s3 + z * s4) + (z2 * z2) * (s5 + z * s6);
    return y * (1.0 + z * p); // a product, so that sin(-0) stays -0
}

// v as a single, when everything within doubtMargin of v rounds to the same
// single.
inline bool sureSingle(double v, float& single) {
    const double spread = v * doubtMargin;
    single = static_cast<float>(v);
    return static_cast<float>(v - spread) == single && static_cast<float>(v + spread) == single;
}

// Per quadrant, which kernel gives the cosine and the signs; by table, not by
// branch, since the quadrant is anything at all from one call to the next.
struct Quadrant {
    double cosSign, sinSign;
    int cosFromSin;
};
constexpr Quadrant quadrants[4] = {{1, 1, 0}, {-1, 1, 1}, {-1, -1, 0}, {1, -1, 1}};

struct CosSin {
    float cos, sin;
};

[[gnu::noinline]] CosSin cosSinFromLibrary(float x) {
    return {cosSingle(x), sinSingle(x)};
}

[[gnu::always_inline]] inline CosSin cosSinSingle(float x) {
    if (!(std::fabs(x) < fastTrigLimit)) [[unlikely]]
        return cosSinFromLibrary(x);
    const Reduced a = reduce(x);
    const double kernel[2] = {kernelCos(a.y), kernelSin(a.y)};
    const Quadrant& q = quadrants[a.quadrant];
    CosSin result;
    if (!sureSingle(q.cosSign * kernel[q.cosFromSin], result.cos)) [[unlikely]]
        result.cos = cosSingle(x);
    if (!sureSingle(q.sinSign * kernel[1 - q.cosFromSin], result.sin)) [[unlikely]]
        result.sin = sinSingle(x);
    return result;
}

} // namespace

void drawWorm(Services& sv, AnimationState& st, float anchorX, float anchorY, float segmentCount,
              float spacing, float amplitude, float heading, float wavePhase, float turnSign,
              float colour) {
    checkBreak(sv);
    Screen& screen = sv.screen;
    BodyRing& ring = st.ring;
    const float axialStart = -((segmentCount - 1.0f) * spacing) / 2.0f;
    const CosSin axis = cosSinSingle(turnSign * st.turnAngle + heading);
    // Same for every body point of the call.
    const float swing = cosSinSingle(wavePhase + st.waveClock).cos;
    const int drawColour = roundToInt(colour);
    const int ringLength = static_cast<int>(segmentCount) * st.wormCount;
    const WaveShape* shape = waveShape(segmentCount, spacing, amplitude, axialStart);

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
            checkBreak(sv);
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
