// The pixel services: lines, ellipses, flood fill and pixel blocks on the in-memory screen.
// A point given as reals becomes a whole pixel by rounding to nearest, ties to even; a point
// given as integers is used unchanged. Every point handed in becomes the graphics cursor, first
// point before second. A colour above 15 counts as 15. A refused call fails the run (failService).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "Screen.h"

namespace wormfall {

// Nearest integer, ties to even (the current rounding mode, never changed by the program).
inline int roundToInt(float v) {
    return static_cast<int>(std::lrint(v));
}
inline int roundToInt(double v) {
    return static_cast<int>(std::lrint(v));
}

// A colour argument as the screen stores it: above 15 counts as 15; below 0 is refused.
int screenColour(int colour, const char* where);

// line.cpp
void drawLine(Screen& screen, int x1, int y1, int x2, int y2, int colour);
void drawLine(Screen& screen, float x1, float y1, float x2, float y2, int colour);
void drawLineTo(Screen& screen, int x2, int y2, int colour);
void drawLineTo(Screen& screen, float x2, float y2, int colour);

// chain.h: eraseAndDrawChain, a worm's erase and draw in one call.

// ellipse.cpp: the outline; without an aspect the aspect is exactly 1.
void drawEllipse(Screen& screen, float cx, float cy, float radius, int colour);
void drawEllipse(Screen& screen, float cx, float cy, float radius, int colour, float aspect);

// fill.cpp: 4-connected; without a border the border is the paint colour.
void floodFill(Screen& screen, float x, float y, int paint);
void floodFill(Screen& screen, float x, float y, int paint, int border);

// block.cpp: the planar block format (width, height, then per row planes 0..3).
std::size_t blockBytes(int width, int height);
void captureBlock(Screen& screen, int x1, int y1, int x2, int y2, std::span<std::uint8_t> store);
// How each block pixel meets the screen pixel under it; the codes are the modes' numbers.
enum class BlockMode { orWith = 0, andWith = 1, invertedCopy = 2, copy = 3, xorWith = 4 };
void putBlock(Screen& screen, int x, int y, std::span<const std::uint8_t> store, BlockMode mode);

} // namespace wormfall
