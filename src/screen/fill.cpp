// Flood fill, 4-connected, by horizontal runs kept on a span stack of fixed size. A run is
// marked as reached when it is pushed, so every run of the screen is pushed at most once and
// the stack below can hold any fill on this screen; nothing recurses on the call stack.
#include "FillWork.h"

#include "Draw.h"
#include "RunEnd.h"
#include "touchedTiles.h"

#include <vector>

namespace wormfall {

namespace {

// Reached pixels, so that a fill whose border differs from its paint colour still ends: it
// paints every pixel of the region once and never walks over its own paint again.
using Reached = std::vector<std::uint8_t>;

std::size_t at(int x, int y) {
    return static_cast<std::size_t>(y * screenWidth + x);
}

bool open(const Screen& screen, const Reached& reached, int x, int y, std::uint8_t border) {
    return reached[at(x, y)] == 0 && screen.pixels[at(x, y)] != border;
}

// Widens (x, y) to the whole open run around it, marks it reached and pushes it.
int pushRun(const Screen& screen, Reached& reached, std::span<FillSpan> work, std::size_t& top,
            int x, int y, std::uint8_t border) {
    int left = x;
    while (left > 0 && open(screen, reached, left - 1, y, border))
        --left;
    int right = x;
    while (right < screenWidth - 1 && open(screen, reached, right + 1, y, border))
        ++right;
    if (top == work.size()) failService("Out of memory", "floodFill");
    for (int i = left; i <= right; ++i)
        reached[at(i, y)] = 1;
    work[top++] = FillSpan{static_cast<std::int16_t>(left), static_cast<std::int16_t>(right),
                           static_cast<std::int16_t>(y)};
    return right;
}

void pushRunsAlong(const Screen& screen, Reached& reached, std::span<FillSpan> work,
                   std::size_t& top, FillSpan run, int y, std::uint8_t border) {
    if (y < 0 || y >= screenHeight) return;
    for (int x = run.left; x <= run.right; ++x)
        if (open(screen, reached, x, y, border))
            x = pushRun(screen, reached, work, top, x, y, border);
}

} // namespace

void floodFillUsing(Screen& screen, float x, float y, int paint, int border,
                    std::span<FillSpan> work) {
    const auto p = static_cast<std::uint8_t>(screenColour(paint, "floodFill"));
    const auto b = static_cast<std::uint8_t>(screenColour(border, "floodFill"));
    const int seedX = roundToInt(x);
    const int seedY = roundToInt(y);
    screen.graphicsCursor = {seedX, seedY};
    if (!onScreen(seedX, seedY) || pixelAt(screen, seedX, seedY) == b) return;

    Reached reached(static_cast<std::size_t>(screenWidth) * screenHeight, 0);
    std::size_t top = 0;
    pushRun(screen, reached, work, top, seedX, seedY, b);
    while (top > 0) {
        const FillSpan run = work[--top];
        for (int i = run.left; i <= run.right; ++i)
            screen.pixels[at(i, run.y)] = p;
        markInside(screen, run.left, run.y, run.right, run.y);
        pushRunsAlong(screen, reached, work, top, run, run.y - 1, b);
        pushRunsAlong(screen, reached, work, top, run, run.y + 1, b);
    }
}

void floodFill(Screen& screen, float x, float y, int paint, int border) {
    std::vector<FillSpan> work(fillSpanLimit);
    floodFillUsing(screen, x, y, paint, border, work);
}

void floodFill(Screen& screen, float x, float y, int paint) {
    floodFill(screen, x, y, paint, paint);
}

} // namespace wormfall
