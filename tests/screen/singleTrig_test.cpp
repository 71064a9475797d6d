// The fast cosine and sine give exactly the library's singles. (tools/measure/check-trig.sh
// tries every argument below 2^20; this samples them, and the edges.)
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>

#include "screen/singleTrig.h"

namespace wormfall {
namespace {

void expectLibrarySingles(float x) {
    const CosSin fast = cosSinSingle(x);
    const float c = cosSingle(x), s = sinSingle(x);
    if (std::isnan(c)) {
        EXPECT_TRUE(std::isnan(fast.cos) && std::isnan(fast.sin)) << x;
        return;
    }
    ASSERT_EQ(std::bit_cast<std::uint32_t>(fast.cos), std::bit_cast<std::uint32_t>(c)) << x;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(fast.sin), std::bit_cast<std::uint32_t>(s)) << x;
}

TEST(SingleTrig, SampledArgumentsGiveTheLibrarysSingles) {
    std::mt19937 rng(2024);
    const std::uint32_t limitBits = std::bit_cast<std::uint32_t>(fastTrigLimit);
    std::uniform_int_distribution<std::uint32_t> bits(0, limitBits - 1);
    for (int i = 0; i < 2'000'000; ++i) {
        const std::uint32_t b = bits(rng) | (i & 1 ? 0x80000000u : 0u);
        expectLibrarySingles(std::bit_cast<float>(b));
    }
}

TEST(SingleTrig, EdgesGiveTheLibrarysSingles) {
    // Around multiples of pi/2, where the reduction loses the most, the signs of zero, the
    // limit where the library takes over, and what is no number at all.
    for (int n = -2000; n <= 2000; ++n) {
        const float centre = static_cast<float>(n * 1.5707963267948966);
        float x = centre;
        for (int k = 0; k < 8; ++k)
            x = std::nextafter(x, -1e30f);
        for (int k = 0; k < 16; ++k, x = std::nextafter(x, 1e30f))
            expectLibrarySingles(x);
    }
    for (float x :
         {0.0f, -0.0f, 1.57f, 6.28f, 4194304.0f, std::nextafter(fastTrigLimit, 0.0f), fastTrigLimit,
          -fastTrigLimit, 3.0e38f, std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()})
        expectLibrarySingles(x);
}

} // namespace
} // namespace wormfall
