/*
 * Reads a window id by its prefix, as hexadecimal after 0x and as decimal otherwise, with the same
 * range of 1 to largestWindowId for both.
 */
#include "windowId.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "plainNumbers.h"

namespace wormfall {

std::optional<unsigned long> parseWindowId(std::string_view text) {
    if (!text.starts_with("0x") && !text.starts_with("0X")) {
        const auto id = plainWholeNumber(text, 1, largestWindowId);
        return id ? std::optional<unsigned long>(static_cast<unsigned long>(*id)) : std::nullopt;
    }
    text.remove_prefix(2);
    const auto isHexDigit = [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    };
    // A bare "0x" ends here, and so does "0x0x1", since x is no hexadecimal digit.
    if (text.empty() || !std::all_of(text.begin(), text.end(), isHexDigit)) return std::nullopt;
    unsigned long id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, 16);
    // Leading zeros do no harm: "0x00000a" is 10.
    if (error != std::errc{} || end != text.data() + text.size() || id == 0 || id > largestWindowId)
        return std::nullopt;
    return id;
}

} // namespace wormfall
