// Test helper: does a text cell show this character as the font draws it, in this colour?
#pragma once

#include <string_view>

#include "screen/Screen.h"
#include "screen/font.h"

namespace wormfall {

inline bool cellShows(const std::uint8_t* pixels, int row, int column, unsigned char ch,
                      int colour) {
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x) {
            const bool lit = (vgaFont[ch][y] >> (7 - x)) & 1;
            const int px = (column - 1) * cellWidth + x, py = (row - 1) * cellHeight + y;
            if (pixels[py * screenWidth + px] != (lit ? colour : 0)) return false;
        }
    return true;
}

inline bool rowShows(const std::uint8_t* pixels, int row, std::string_view text, int colour) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!cellShows(pixels, row, static_cast<int>(i) + 1, static_cast<unsigned char>(text[i]),
                       colour))
            return false;
    return true;
}

} // namespace wormfall
