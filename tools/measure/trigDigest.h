// The worm step's cosines and sines over a run of singles, folded into two digests: one of the
// library's singles (cosSingle, sinSingle) and one of cosSinSingle's. The desktop build and the
// web build fold the same runs, so comparing digests compares every value without moving them.
#pragma once

#include <cstdint>

namespace wormfall {

// Every single below 2^20 in size, per sign: bit patterns 0 up to that of 2^20; or every finite
// single, up to the pattern of infinity.
inline constexpr std::uint32_t trigCheckEnd = 0x49800000u;
inline constexpr std::uint32_t finiteEnd = 0x7f800000u;
inline constexpr std::uint32_t trigChunkBits = 1u << 20; // bit patterns per digested run

struct TrigDigest {
    std::uint64_t library = 0;
    std::uint64_t fast = 0;
};

// The singles with bit patterns first..end-1, with the sign bit `sign` (0 or 0x80000000).
TrigDigest digestTrig(std::uint32_t first, std::uint32_t end, std::uint32_t sign);

// The library's and cosSinSingle's results for one single, as bit patterns: cos, sin, then
// cosSinSingle's cos, sin. For listing the arguments where two builds differ.
void trigValues(std::uint32_t bits, std::uint32_t out[4]);

} // namespace wormfall
