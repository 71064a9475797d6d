// Test helper: the screen's lit (non-black) pixels, row by row. Black stretches are passed over
// eight pixels at a time, since nearly all of the screen stays black.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "screen/Screen.h"

namespace wormfall {

inline std::vector<Point> litPixels(const Screen& screen) {
    std::vector<Point> points;
    const std::uint8_t* const pixels = screen.pixels.data();
    for (std::size_t at = 0; at < screen.pixels.size(); at += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, pixels + at, sizeof eight);
        if (eight == 0) continue;
        for (std::size_t i = at; i < at + 8; ++i)
            if (pixels[i] != 0)
                points.push_back(
                    {static_cast<int>(i % screenWidth), static_cast<int>(i / screenWidth)});
    }
    return points;
}

} // namespace wormfall
