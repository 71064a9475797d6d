#include "screen/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace wormfall {
namespace {

TEST(CodePage437, EveryCodeRoundTripsThroughItsCharacter) {
    for (int code = 1; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_NE(cp437Character(code), 0u);
        EXPECT_EQ(cp437Code(cp437Character(code)), code);
    }
    EXPECT_EQ(cp437Character(0), 0u);
    EXPECT_EQ(cp437Code(0), -1);
    EXPECT_EQ(cp437Code(U'\t'), -1);  // a control character typed is no key
    EXPECT_EQ(cp437Code(0x0416), -1); // Cyrillic Zhe
    EXPECT_EQ(cp437Code(0x00C7), 128);
    EXPECT_EQ(cp437Code(0x2588), 219); // full block
    EXPECT_EQ(cp437Code(0x00A0), 255);
}

TEST(CodePage437, Utf8TextStopsAtTheOutputsCapacity) {
    char out[2] = {};
    EXPECT_EQ(cp437FromUtf8("abc", out, 2), 2);
    EXPECT_EQ(std::string(out, 2), "ab");
    // Overlong forms and encoded surrogates are malformed.
    char one[8] = {};
    EXPECT_EQ(cp437FromUtf8("\xC0\xBF"
                            "\xED\xA0\x80"
                            "d",
                            one, 8),
              1);
    EXPECT_EQ(one[0], 'd');
}

} // namespace
} // namespace wormfall
