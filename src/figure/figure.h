// The figure: a white oval head with two black eyes over a body that narrows to a pointed tip,
// drawn once at start-up and captured as the pixel block that the finale raises up the screen.
#pragma once

#include "driver/AnimationState.h"
#include "screen/Screen.h"

namespace wormfall {

// The head's centre at (x, y), head and body in colour; leaves the graphics cursor at
// (x - 3, y - 3), the seed of the last fill.
void drawFigure(Screen& screen, float x, float y, float colour);

// The figure at (110, 110) in colour 15, captured from (100, 100) to (120, 136) into sprite.
void makeFigureSprite(Screen& screen, FigureSprite& sprite);

} // namespace wormfall
