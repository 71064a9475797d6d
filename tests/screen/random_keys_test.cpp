// The random source and its seeding, and the keyboard buffer with the two key services.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "platform/memory/MemoryPlatform.h"
#include "screen/Services.h"
#include "support/scriptedKeys.h"

namespace wormfall {
namespace {

constexpr double twoTo24 = 16777216.0;

TEST(Random, FirstValuesFromTheStartState) {
    // By hand: 327680 = 5 * 2^16, so modulo 2^24 only 16598013 mod 2^8 = 253 matters:
    // 5 * 253 = 1265 = 241 (mod 2^8), 241 * 2^16 = 15794176, plus 12820163 is 28614339,
    // less 2^24 gives 11837123. The next values follow the same way.
    Services sv;
    ASSERT_EQ(sv.randomState, 327680u);
    const std::uint32_t expected[] = {11837123, 8949370, 9722709, 4858052};
    for (const std::uint32_t k : expected) {
        const float value = random(sv);
        EXPECT_EQ(static_cast<double>(value) * twoTo24, static_cast<double>(k));
        EXPECT_EQ(sv.randomState, k);
    }
}

// The whole cycle: every result is k / 2^24 for a whole k below 2^24, each k comes once, and the
// state is back where it started after 2^24 draws.
TEST(Random, EveryResultIsAWholeNumberOfStepsBelowOne) {
    std::uint32_t state = randomStartState;
    std::vector<bool> seen(1u << 24);
    for (std::uint32_t n = 0; n < (1u << 24); ++n) {
        const double k = static_cast<double>(random(state)) * twoTo24;
        ASSERT_LT(k, twoTo24);
        ASSERT_GE(k, 0.0);
        ASSERT_EQ(k, static_cast<double>(static_cast<std::uint32_t>(k))) << "draw " << n;
        const auto index = static_cast<std::uint32_t>(k);
        ASSERT_FALSE(seen[index]) << "draw " << n;
        seen[index] = true;
    }
    EXPECT_EQ(state, randomStartState);
}

TEST(Random, SeedSetsTheMiddleBitsFromTheTopWordsOfTheDouble) {
    struct Case {
        std::uint64_t bits; // the double, as its bit pattern
        std::uint32_t before;
        std::uint32_t after;
    } cases[] = {
        {0x123456789ABCDEF0u, 0xABCDEF, 0x444CEF}, // 0x1234 ^ 0x5678 = 0x444C
        {0x3FF0000000000000u, 327680, 0x3FF000},   // 1.0; the low byte of 327680 is 0
        {0xC000000000000000u, 0x0000A5, 0xC000A5}, // -2.0
        {0x0000000000000000u, 0xFFFFFF, 0x0000FF}, // 0.0 keeps only the low byte
        {0xFFFFFFFFFFFFFFFFu, 0x123456, 0x000056}, // equal words cancel
    };
    for (const Case& c : cases) {
        std::uint32_t state = c.before;
        seedRandom(state, std::bit_cast<double>(c.bits));
        EXPECT_EQ(state, c.after) << std::hex << c.bits;
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(1.0), 0x3FF0000000000000u);
}

TEST(KeyBuffer, HoldsFifteenKeysAndDropsTheSixteenth) {
    KeyBuffer buffer;
    for (char c = 'a'; c < 'a' + 15; ++c)
        EXPECT_TRUE(pushKey(buffer, std::string(1, c)));
    EXPECT_FALSE(pushKey(buffer, "p"));
    EXPECT_FALSE(pushKey(buffer, extended('H')));
    EXPECT_EQ(buffer.count, 15);
    for (char c = 'a'; c < 'a' + 15; ++c)
        EXPECT_EQ(takeKey(buffer), std::string(1, c));
    EXPECT_EQ(takeKey(buffer), "");
}

TEST(KeyBuffer, KeepsOrderAndBoundOverManyKeys) {
    KeyBuffer buffer;
    std::deque<std::string> model;
    std::mt19937 gen(99);
    std::uniform_int_distribution<int> action(0, 9), code(1, 255);
    for (int n = 0; n < 10000; ++n) {
        if (action(gen) < 6) { // more pushes than takes, so the buffer runs full often
            const std::string key = action(gen) < 3 ? extended(static_cast<char>(code(gen)))
                                                    : std::string(1, static_cast<char>(code(gen)));
            const bool room = model.size() < 15;
            ASSERT_EQ(pushKey(buffer, key), room);
            if (room) model.push_back(key);
        } else {
            const std::string want = model.empty() ? "" : model.front();
            if (!model.empty()) model.pop_front();
            ASSERT_EQ(takeKey(buffer), want);
        }
        ASSERT_EQ(buffer.count, static_cast<int>(model.size()));
        ASSERT_LE(buffer.count, KeyBuffer::capacity);
    }
}

TEST(KeyBuffer, KeysAreOneOrTwoCharacters) {
    KeyBuffer buffer;
    EXPECT_TRUE(pushKey(buffer, extended('H')));
    EXPECT_FALSE(pushKey(buffer, ""));
    EXPECT_FALSE(pushKey(buffer, "abc"));
    EXPECT_EQ(takeKey(buffer), extended('H'));
    EXPECT_TRUE(pushKey(buffer, "x"));
    clearKeys(buffer);
    EXPECT_EQ(takeKey(buffer), "");
}

TEST(KeyServices, PollTakesWholeKeysAndWaitGivesTheFirstCharacter) {
    MemoryPlatform platform{MemorySetup{}};
    Services sv;
    sv.platform = &platform;
    EXPECT_EQ(pollKey(sv), "") << "no key waiting";
    ASSERT_TRUE(pushKey(sv.input.keys, extended('K'))); // Left
    ASSERT_TRUE(pushKey(sv.input.keys, "?"));
    ASSERT_TRUE(pushKey(sv.input.keys, extended(';'))); // F1
    EXPECT_EQ(waitKey(sv), '\0');
    EXPECT_EQ(pollKey(sv), "?") << "waitKey took the whole extended key";
    EXPECT_EQ(pollKey(sv), extended(';'));
    EXPECT_EQ(pollKey(sv), "");
}

} // namespace
} // namespace wormfall
