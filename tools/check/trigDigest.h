// The worm step's cosines and sines over a run of singles, folded into digests: the library's
// singles (cosSingle, sinSingle), cosSinSingle's, and cosSinSingles' on the widest path of vector
// lanes this build and processor have, the one the worm step takes. The desktop build and the
// web build fold the same runs, so comparing digests compares every value without moving them.
#pragma once

#include <cstdint>

namespace wormfall {

// Every single below 2^20 in size, per sign: bit patterns 0 up to that of 2^20; or every finite
// single, up to the pattern of infinity.
inline constexpr std::uint32_t trigCheckEnd = 0x49800000u;
inline constexpr std::uint32_t finiteEnd = 0x7f800000u;
inline constexpr std::uint32_t trigChunkBits = 1u << 20; // bit patterns per digested run
// Arguments handed to the lanes at once, as a sweep's angles are.
inline constexpr std::uint32_t trigBlock = 4096;

struct TrigDigest {
    std::uint64_t library = 0;
    std::uint64_t fast = 0;
    std::uint64_t lanes = 0;
};

// The singles with bit patterns first..end-1, with the sign bit `sign` (0 or 0x80000000).
TrigDigest digestTrig(std::uint32_t first, std::uint32_t end, std::uint32_t sign);

// The results for the singles first..first+count-1 (count at most trigBlock) with `sign`, as
// bit patterns, six per single: the library's cos and sin, cosSinSingle's, the lanes'. For
// listing the arguments where two builds differ.
void trigValues(std::uint32_t first, std::uint32_t count, std::uint32_t sign, std::uint32_t* out);

} // namespace wormfall
