/*
 * Takes the cosine and sine of each single in a run three ways and folds the results' bits into
 * three digests. digestTrig cuts the run into blocks, trigValues fills six words per single, and
 * two of them go into each digest. All three digests start from the same value, so they stay equal
 * as long as the three ways agree bit for bit.
 */
#include "trigDigest.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>

#include "screen/singleTrig.h"
#include "screen/singleTrigLanes.h"

namespace wormfall {
namespace {

// FNV-1a over whole 32-bit words: order matters, and any changed bit changes the digest.
constexpr std::uint64_t fnvStart = 0xcbf29ce484222325ull;
constexpr std::uint64_t fnvPrime = 0x100000001b3ull;
std::uint64_t fold(std::uint64_t digest, std::uint32_t word) {
    return (digest ^ word) * fnvPrime;
}

std::uint32_t bitsOf(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

} // namespace

void trigValues(std::uint32_t first, std::uint32_t count, std::uint32_t sign, std::uint32_t* out) {
    std::array<float, trigBlock> x, cos, sin;
    const std::span<float> angles = std::span(x).first(count);
    // Or-ing in the sign mirrors the argument: pattern 0x3f800000 is 1.0, and with 0x80000000 it
    // becomes -1.0.
    for (std::uint32_t k = 0; k < count; ++k)
        x[k] = std::bit_cast<float>((first + k) | sign);
    cosSinSingles(angles, std::span(cos).first(count), std::span(sin).first(count));
    for (std::uint32_t k = 0; k < count; ++k, out += 6) {
        const CosSin fast = cosSinSingle(x[k]);
        out[0] = bitsOf(cosSingle(x[k]));
        out[1] = bitsOf(sinSingle(x[k]));
        out[2] = bitsOf(fast.cos);
        out[3] = bitsOf(fast.sin);
        out[4] = bitsOf(cos[k]);
        out[5] = bitsOf(sin[k]);
    }
}

TrigDigest digestTrig(std::uint32_t first, std::uint32_t end, std::uint32_t sign) {
    TrigDigest digest{fnvStart, fnvStart, fnvStart};
    std::array<std::uint32_t, 6 * trigBlock> v;
    // A run of 2^20 patterns makes 256 blocks of 4096; a shorter remainder becomes a last, smaller
    // block.
    for (std::uint32_t from = first; from < end; from += trigBlock) {
        const std::uint32_t count = std::min(trigBlock, end - from);
        trigValues(from, count, sign, v.data());
        for (std::uint32_t k = 0; k < 6 * count; k += 6) {
            digest.library = fold(fold(digest.library, v[k]), v[k + 1]);
            digest.fast = fold(fold(digest.fast, v[k + 2]), v[k + 3]);
            digest.lanes = fold(fold(digest.lanes, v[k + 4]), v[k + 5]);
        }
    }
    return digest;
}

} // namespace wormfall
