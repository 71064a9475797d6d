/*
 * A table of texts and the ids parseWindowId must give for them pins its rules: the whole text is
 * plain decimal or 0x hex, and the value runs from 1 to 0x1fffffff.
 */
#include "platform/options/windowId.h"

#include <gtest/gtest.h>

#include <string>

namespace wormfall {
namespace {

TEST(WindowId, DecimalOrHexAndNothingElse) {
    const struct {
        std::string text;
        // nullopt stands for a refused text; 536870912 equals 0x20000000, one above the largest id
        // taken.
        std::optional<unsigned long> id;
    } cases[] = {
        {"4194313", 4194313},
        {"0x400009", 0x400009},
        {"0X1fFfFfFf", 0x1fffffff},
        {"010", 10},
        {"0x", std::nullopt},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"0x0", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"0x20000000", std::nullopt},
        {"536870912", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"0x12g", std::nullopt},
        {"0o17", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseWindowId(c.text), c.id) << "'" << c.text << "'";
}

} // namespace
} // namespace wormfall
