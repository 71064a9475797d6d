// The colours the conversion tests write with: each index a different 32-bit value, and one
// value none of them is, for destination pixels that should stay as they were.
#pragma once

#include <array>
#include <cstdint>

namespace wormfall {

inline constexpr std::uint32_t untouched = 0xDEADBEEF;

inline std::array<std::uint32_t, 16> distinctColours() {
    std::array<std::uint32_t, 16> colours{};
    for (std::uint32_t c = 0; c < 16; ++c)
        colours[c] = 0xFF000000u | (c * 0x0F0B07u);
    return colours;
}

} // namespace wormfall
