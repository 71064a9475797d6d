// The window's icon: the figure as the program itself draws and captures it, white with black
// eyes on the black of the screen, each of its pixels a square of iconScale pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/desktop/desktop.h"

namespace wormfall {

inline constexpr int iconScale = 2;

// The figure's block as makeFigureSprite captures it, one colour index a pixel, row by row.
struct FigureBlock {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> colours;
};
FigureBlock figureBlock();

RgbaImage figureIcon();

} // namespace wormfall
