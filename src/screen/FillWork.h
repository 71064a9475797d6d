// The flood fill's working space: a stack of horizontal runs with a fixed limit. floodFill
// brings a stack that holds any fill on this screen; a test can bring a smaller one to see the
// fill run out of room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Screen.h"

namespace wormfall {

struct FillSpan {
    std::int16_t left = 0;
    std::int16_t right = 0;
    std::int16_t y = 0;
};

// Runs in one row are split by at least one border pixel, so a row has at most 320 of them,
// and each run is pushed at most once.
inline constexpr std::size_t fillSpanLimit =
    static_cast<std::size_t>(screenHeight) * ((screenWidth + 1) / 2);

// floodFill with the given working space; fails the run with "Out of memory" when a run does
// not fit.
void floodFillUsing(Screen& screen, float x, float y, int paint, int border,
                    std::span<FillSpan> work);

} // namespace wormfall
