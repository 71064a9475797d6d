// cosSinSingle: the worm step's cosine and sine, the very singles of cosSingle and sinSingle
// without the wait of the library's call.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "singleMath.h"

namespace wormfall {

// The cosine and sine of a single exactly as cosSingle and sinSingle give them,
// mostly without the library's call, whose wait is the longest part of a worm
// step. The argument is cut to y within pi/4 of a multiple n of pi/2 (pi/2 in
// three parts, exact for |x| below 2^20); the classic kernel polynomials give
// cos y and sin y to about 2^-50 of the value. A value so near the middle
// between two singles that this error could tip its rounding is left to the
// library, and so is an argument of 2^20 or more. tools/check/check-trig.sh
// compares every single below 2^20 with the library.
inline constexpr float fastTrigLimit = 1048576.0f;
inline constexpr double twoOverPi = 6.36619772367581382433e-01;
inline constexpr double piOver2Part1 = 1.57079632673412561417e+00; // the first 33 bits of pi/2
inline constexpr double piOver2Part2 = 6.07710050630396597660e-11; // the next 33 bits
inline constexpr double piOver2Part3 = 2.02226624879595063154e-21; // pi/2 - part 1 - part 2
inline constexpr double doubtMargin = 0x1p-44; // far beyond the error of either way

// x - n pi/2 for the whole number n nearest x * 2/pi, from d = x, a single; the low bits of
// `shifted` hold n mod 4. The same operations whether Real is one double or a vector of them
// (singleTrigLanes.cpp), so every lane gives the very double of the one-at-a-time path.
template <class Real> [[gnu::always_inline]] inline Real reduceQuarterTurns(Real d, Real& shifted) {
    constexpr double shifter = 0x1.8p52; // adding it rounds to a whole number in the low bits
    shifted = d * twoOverPi + shifter;
    const Real n = shifted - shifter;
    const Real r = d - n * piOver2Part1; // exact
    return (r - n * piOver2Part2) - n * piOver2Part3;
}

struct Reduced {
    double y;          // x - n pi/2
    unsigned quadrant; // n mod 4
};

inline Reduced reduce(float x) {
    double shifted;
    const double y = reduceQuarterTurns(static_cast<double>(x), shifted);
    return {y, static_cast<unsigned>(std::bit_cast<std::uint64_t>(shifted) & 3u)};
}

// The polynomials are taken two terms at a time (Estrin's scheme), for a
// shorter wait than term by term at the same accuracy.
template <class Real> [[gnu::always_inline]] inline Real kernelCos(Real y) {
    constexpr double c1 = 4.16666666666666019037e-02, c2 = -1.38888888888741095749e-03,
                     c3 = 2.48015872894767294178e-05, c4 = -2.75573143513906633035e-07,
                     c5 = 2.08757232129817482790e-09, c6 = -1.13596475577881948265e-11;
    const Real z = y * y;
    const Real z2 = z * z;
    const Real p = (c1 + z * c2) + z2 * (c3 + z * c4) + (z2 * z2) * (c5 + z * c6);
    return 1.0 - (0.5 * z - z2 * p);
}

template <class Real> [[gnu::always_inline]] inline Real kernelSin(Real y) {
    constexpr double s1 = -1.66666666666666324348e-01, s2 = 8.33333333332248946124e-03,
                     s3 = -1.98412698298579493134e-04, s4 = 2.75573137070700676789e-06,
                     s5 = -2.50507602534068634195e-08, s6 = 1.58969099521155010221e-10;
    const Real z = y * y;
    const Real z2 = z * z;
    const Real p = (s1 + z * s2) + z2 * (s3 + z * s4) + (z2 * z2) * (s5 + z * s6);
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
inline constexpr Quadrant quadrants[4] = {{1, 1, 0}, {-1, 1, 1}, {-1, -1, 0}, {1, -1, 1}};

struct CosSin {
    float cos, sin;
};

[[gnu::noinline]] inline CosSin cosSinFromLibrary(float x) {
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

} // namespace wormfall
