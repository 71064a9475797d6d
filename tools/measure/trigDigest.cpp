/*
 * Folds the cosines and sines of a run of singles into two digests, one for cosSingle and
 * sinSingle, one for cosSinSingle. digestTrig takes one bit pattern at a time and gets four words
 * from trigValues. Both digests start alike and take cos before sin, so equal results keep them
 * equal.
 */
#include "trigDigest.h"

#include <bit>

#include "screen/singleTrig.h"

namespace wormfall {
namespace {

// FNV-1a over whole 32-bit words: order matters, and any changed bit changes the digest.
constexpr std::uint64_t fnvPrime = 0x100000001b3ull;
std::uint64_t fold(std::uint64_t digest, std::uint32_t word) {
    return (digest ^ word) * fnvPrime;
}

} // namespace

void trigValues(std::uint32_t bits, std::uint32_t out[4]) {
    const float x = std::bit_cast<float>(bits);
    const CosSin fast = cosSinSingle(x);
    out[0] = std::bit_cast<std::uint32_t>(cosSingle(x));
    out[1] = std::bit_cast<std::uint32_t>(sinSingle(x));
    out[2] = std::bit_cast<std::uint32_t>(fast.cos);
    out[3] = std::bit_cast<std::uint32_t>(fast.sin);
}

TrigDigest digestTrig(std::uint32_t first, std::uint32_t end, std::uint32_t sign) {
    TrigDigest digest{0xcbf29ce484222325ull, 0xcbf29ce484222325ull};
    for (std::uint32_t bits = first; bits < end; ++bits) {
        std::uint32_t v[4];
        // The sign is added here, so the loop counts through magnitudes alone.
        trigValues(bits | sign, v);
        digest.library = fold(fold(digest.library, v[0]), v[1]);
        digest.fast = fold(fold(digest.fast, v[2]), v[3]);
    }
    return digest;
}

} // namespace wormfall
