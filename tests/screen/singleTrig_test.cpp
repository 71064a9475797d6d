// The fast cosine and sine give exactly the library's singles, on every path: one argument at a
// time and in vector lanes. (tools/check/check-trig.sh tries every argument below 2^20 on
// every path; this samples them, the edges and arguments beyond, in every lane position.)
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "screen/singleTrig.h"
#include "screen/singleTrigLanes.h"

namespace wormfall {
namespace {

struct TrigPath : ::testing::TestWithParam<TrigLanes> {
    void SetUp() override {
        if (!trigLanesAvailable(GetParam())) GTEST_SKIP() << "this processor lacks the path";
    }

    // Each argument through the path, against the library's single.
    static void expectLibrarySingles(const std::vector<float>& angles) {
        std::vector<float> cos(angles.size()), sin(angles.size());
        cosSinSingles(GetParam(), angles, cos, sin);
        for (std::size_t k = 0; k < angles.size(); ++k) {
            const float x = angles[k];
            const float c = cosSingle(x), s = sinSingle(x);
            if (std::isnan(c)) {
                ASSERT_TRUE(std::isnan(cos[k]) && std::isnan(sin[k])) << x;
                continue;
            }
            ASSERT_EQ(std::bit_cast<std::uint32_t>(cos[k]), std::bit_cast<std::uint32_t>(c))
                << "cos " << x << " at " << k;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(sin[k]), std::bit_cast<std::uint32_t>(s))
                << "sin " << x << " at " << k;
        }
    }
};

// Batches of an odd length, so that every lane position and the last few past the lanes meet
// arguments of every kind; one in eight lies at or beyond the limit of the reduction.
TEST_P(TrigPath, SampledArgumentsGiveTheLibrarysSingles) {
    std::mt19937 rng(2024);
    const std::uint32_t limitBits = std::bit_cast<std::uint32_t>(fastTrigLimit);
    std::uniform_int_distribution<std::uint32_t> below(0, limitBits - 1);
    std::uniform_int_distribution<std::uint32_t> beyond(limitBits, 0x7f7fffffu);
    std::vector<float> batch(1001);
    for (int round = 0; round < 2000; ++round) {
        for (std::size_t k = 0; k < batch.size(); ++k) {
            const std::uint32_t magnitude = rng() % 8 == 0 ? beyond(rng) : below(rng);
            batch[k] =
                std::bit_cast<float>(magnitude | (static_cast<std::uint32_t>(rng()) & 0x80000000u));
        }
        expectLibrarySingles(batch);
    }
}

TEST_P(TrigPath, EdgesGiveTheLibrarysSingles) {
    // Around multiples of pi/2, where the reduction loses the most, the signs of zero, the
    // limit where the library takes over, and what is no number at all.
    std::vector<float> edges;
    for (int n = -2000; n <= 2000; ++n) {
        float x = static_cast<float>(n * 1.5707963267948966);
        for (int k = 0; k < 8; ++k)
            x = std::nextafter(x, -1e30f);
        for (int k = 0; k < 16; ++k, x = std::nextafter(x, 1e30f))
            edges.push_back(x);
    }
    for (float x :
         {0.0f, -0.0f, 1.57f, 6.28f, 4194304.0f, std::nextafter(fastTrigLimit, 0.0f), fastTrigLimit,
          -fastTrigLimit, 3.0e38f, std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
          std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min()})
        edges.push_back(x);
    expectLibrarySingles(edges);
    // The same edges each alone among ordinary arguments, in every lane position.
    for (std::size_t lane = 0; lane < 8; ++lane)
        for (std::size_t e = edges.size() - 14; e < edges.size(); ++e) {
            std::vector<float> mixed(8, 0.5f);
            mixed[lane] = edges[e];
            expectLibrarySingles(mixed);
        }
}

std::string pathName(const ::testing::TestParamInfo<TrigLanes>& info) {
    return info.param == TrigLanes::one ? "one" : info.param == TrigLanes::two ? "two" : "four";
}

INSTANTIATE_TEST_SUITE_P(EveryPath, TrigPath,
                         ::testing::Values(TrigLanes::one, TrigLanes::two, TrigLanes::four),
                         pathName);

} // namespace
} // namespace wormfall
