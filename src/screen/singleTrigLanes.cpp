// The lanes run reduceQuarterTurns, kernelCos and kernelSin of singleTrig.h on vectors, pick and
// sign the kernels by masks where the one-at-a-time path picks them by table, and round to single
// as it does. A lane whose single is in doubt, or whose argument is beyond the reduction, is done
// again one at a time, which leaves it to the library exactly as cosSinSingle does.

// The helpers below take and return wide vectors only inside code that is always inlined, so
// the compilers' note that such a call would change the ABI never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "singleTrigLanes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "singleTrig.h"

namespace wormfall {
namespace {

template <int lanes> struct Lanes {
    typedef double Real __attribute__((vector_size(8 * lanes)));
    typedef std::int64_t RealMask __attribute__((vector_size(8 * lanes)));
    typedef float Single __attribute__((vector_size(4 * lanes)));
    typedef std::int32_t SingleMask __attribute__((vector_size(4 * lanes)));
};

template <class Vector> [[gnu::always_inline]] inline Vector splat(auto value) {
    return Vector{} + value;
}

template <class Real, class Mask>
[[gnu::always_inline]] inline Real pick(Mask mask, Real ifSet, Real ifClear) {
    return reinterpret_cast<Real>((mask & reinterpret_cast<Mask>(ifSet)) |
                                  (~mask & reinterpret_cast<Mask>(ifClear)));
}

// Whether every lane of a mask is set, tested a whole word at a time.
template <class Mask> [[gnu::always_inline]] inline bool allLanes(Mask mask) {
    static_assert(sizeof mask % 8 == 0);
    std::uint64_t word[sizeof mask / 8];
    std::memcpy(word, &mask, sizeof mask);
    std::uint64_t all = ~std::uint64_t{0};
    for (const std::uint64_t w : word)
        all &= w;
    return all == ~std::uint64_t{0};
}

// sureSingle in every lane: v as singles, and which lanes are sure of theirs.
template <int lanes>
[[gnu::always_inline]] inline typename Lanes<lanes>::SingleMask
sureSingles(typename Lanes<lanes>::Real v, typename Lanes<lanes>::Single& single) {
    using Single = typename Lanes<lanes>::Single;
    const auto spread = v * doubtMargin;
    single = __builtin_convertvector(v, Single);
    return (__builtin_convertvector(v - spread, Single) == single) &
           (__builtin_convertvector(v + spread, Single) == single);
}

template <int lanes>
[[gnu::always_inline]] inline void cosSinBlock(const float* angles, float* cos, float* sin) {
    using L = Lanes<lanes>;
    using Real = typename L::Real;
    using RealMask = typename L::RealMask;
    typename L::Single x;
    std::memcpy(&x, angles, sizeof x);
    Real shifted;
    const Real y = reduceQuarterTurns(__builtin_convertvector(x, Real), shifted);
    const Real kc = kernelCos(y), ks = kernelSin(y);
    // Quadrant n mod 4: the cosine comes from the sine's kernel in 1 and 3, and is negative
    // in 1 and 2; the sine is negative in 2 and 3.
    const RealMask quadrant = reinterpret_cast<RealMask>(shifted) & 3;
    const RealMask odd = (quadrant & 1) != 0;
    const Real one = splat<Real>(1.0), minusOne = splat<Real>(-1.0);
    const Real cosSign = pick(((quadrant + 1) & 2) != 0, minusOne, one);
    const Real sinSign = pick((quadrant & 2) != 0, minusOne, one);
    typename L::Single c, s;
    const auto sure = sureSingles<lanes>(cosSign * pick(odd, ks, kc), c) &
                      sureSingles<lanes>(sinSign * pick(odd, kc, ks), s) & (x < fastTrigLimit) &
                      (x > -fastTrigLimit);
    std::memcpy(cos, &c, sizeof c);
    std::memcpy(sin, &s, sizeof s);
    if (!allLanes(sure)) [[unlikely]]
        for (int k = 0; k < lanes; ++k)
            if (!sure[k]) {
                const CosSin alone = cosSinSingle(angles[k]);
                cos[k] = alone.cos;
                sin[k] = alone.sin;
            }
}

[[gnu::always_inline]] inline void cosSinEach(std::span<const float> angles, std::span<float> cos,
                                              std::span<float> sin, std::size_t from) {
    for (std::size_t k = from; k < angles.size(); ++k) {
        const CosSin alone = cosSinSingle(angles[k]);
        cos[k] = alone.cos;
        sin[k] = alone.sin;
    }
}

template <int lanes>
[[gnu::always_inline]] inline void cosSinInLanes(std::span<const float> angles,
                                                 std::span<float> cos, std::span<float> sin) {
    std::size_t k = 0;
    for (; k + lanes <= angles.size(); k += lanes)
        cosSinBlock<lanes>(&angles[k], &cos[k], &sin[k]);
    cosSinEach(angles, cos, sin, k); // the last few, fewer than a vector
}

void cosSinOneByOne(std::span<const float> angles, std::span<float> cos, std::span<float> sin) {
    cosSinEach(angles, cos, sin, 0);
}

void cosSinTwoLanes(std::span<const float> angles, std::span<float> cos, std::span<float> sin) {
    cosSinInLanes<2>(angles, cos, sin);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void cosSinFourLanes(std::span<const float> angles, std::span<float> cos,
                                             std::span<float> sin) {
    cosSinInLanes<4>(angles, cos, sin);
}
#endif

} // namespace

bool trigLanesAvailable(TrigLanes lanes) {
    switch (lanes) {
    case TrigLanes::one:
    case TrigLanes::two:
        return true;
    case TrigLanes::four:
#if defined(__x86_64__)
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    }
    return false;
}

TrigLanes widestTrigLanes() {
    return trigLanesAvailable(TrigLanes::four) ? TrigLanes::four : TrigLanes::two;
}

void cosSinSingles(TrigLanes lanes, std::span<const float> angles, std::span<float> cos,
                   std::span<float> sin) {
    if (!trigLanesAvailable(lanes)) lanes = widestTrigLanes();
    switch (lanes) {
    case TrigLanes::one:
        return cosSinOneByOne(angles, cos, sin);
    case TrigLanes::two:
        return cosSinTwoLanes(angles, cos, sin);
    case TrigLanes::four:
#if defined(__x86_64__)
        return cosSinFourLanes(angles, cos, sin);
#else
        return cosSinTwoLanes(angles, cos, sin);
#endif
    }
}

} // namespace wormfall
