// An X window's id as a command line or a screensaver host gives it: plain decimal digits, or
// 0x and hexadecimal digits (xscreensaver writes XSCREENSAVER_WINDOW so). Nothing else: no sign,
// space or octal, and not 0, which names no window.
#pragma once

#include <optional>
#include <string_view>

namespace wormfall {

// X ids have 29 bits; anything larger names no window.
inline constexpr unsigned long largestWindowId = (1UL << 29) - 1;

std::optional<unsigned long> parseWindowId(std::string_view text);

} // namespace wormfall
