// The stores of a solid line, shared by drawLine (line.cpp) and eraseAndDrawChain (chain.h): the
// one screen check, the short-line table, the long-line stepper and the off-screen path. Only
// line.cpp and chain.h include this; the worm step meets it through chain.h.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "Draw.h"
#include "touchedTiles.h"

namespace wormfall::linePixels {

inline bool inside(Point p) {
    return static_cast<unsigned>(p.x) < static_cast<unsigned>(screenWidth) &&
           static_cast<unsigned>(p.y) < static_cast<unsigned>(screenHeight);
}

// The shorter axis moves by floor(k * minor / major + 3/4) at step k of the longer axis.
constexpr int minorMove(int k, int major, int minor) {
    return major == 0 ? 0 : (4 * k * minor + 3 * major) / (4 * major);
}

// Kept for the page: its crawl frame takes 14.9 µs with every line stepped, not 11.6.
// A short line's pixels as offsets from its first end a, found by the steps b - a alone, each
// within shortReach. They are the pixels of the line drawn from its left end (the end with the
// smaller x, a when the x are equal), so they depend only on the pair of ends. Offsets past the
// line's last pixel paint the left end again, so every short line is the same stores with no
// branch on its length, slope or direction. Every worm segment fits: its ends lie at most 9
// pixels apart along either axis.
inline constexpr int shortReach = 9;
inline constexpr int shortSteps = 2 * shortReach + 1; // -shortReach to shortReach
using ShortLine = std::array<std::int16_t, shortReach + 1>;
using ShortLines = std::array<ShortLine, shortSteps * shortSteps>;

constexpr std::size_t shortLineIndex(int run, int rise) {
    return static_cast<std::size_t>((run + shortReach) * shortSteps + rise + shortReach);
}

constexpr ShortLines makeShortLines() {
    ShortLines table{};
    for (int run = -shortReach; run <= shortReach; ++run)
        for (int rise = -shortReach; rise <= shortReach; ++rise) {
            // From the left end: a, or b, which lies run + rise * screenWidth from a.
            const int leftRun = run < 0 ? -run : run;
            const int leftRise = run < 0 ? -rise : rise;
            const int left = run < 0 ? run + rise * screenWidth : 0;
            const int dY = leftRise < 0 ? -leftRise : leftRise;
            const bool steep = dY >= leftRun;
            const int major = steep ? dY : leftRun;
            const int minor = steep ? leftRun : dY;
            ShortLine& line = table[shortLineIndex(run, rise)];
            line.fill(static_cast<std::int16_t>(left));
            for (int k = 0; k <= major; ++k) {
                const int m = minorMove(k, major, minor);
                const int dx = steep ? m : k;
                const int dy = steep ? k : m;
                line[static_cast<std::size_t>(k)] =
                    static_cast<std::int16_t>(left + dx + (leftRise < 0 ? -dy : dy) * screenWidth);
            }
        }
    return table;
}

inline constexpr ShortLines shortLines = makeShortLines();

// A short line's stores, from its first end.
[[gnu::always_inline]] inline void plotShort(std::uint8_t* start, const ShortLine& line,
                                             std::uint8_t colour) {
#pragma GCC unroll 10
    for (const std::int16_t offset : line)
        start[offset] = colour;
}

// A longer line from its left end (line.cpp).
void plotLong(std::uint8_t* start, int run, int rise, std::uint8_t colour);

// Plots a line whose ends are both on the screen; the caller marks its tiles.
[[gnu::always_inline]] inline void plot(Screen& screen, Point a, Point b, std::uint8_t colour) {
    const int run = b.x - a.x;
    const int rise = b.y - a.y;
    std::uint8_t* const pixels = screen.pixels.data();
    std::uint8_t* const start = pixels + static_cast<std::ptrdiff_t>(a.y) * screenWidth + a.x;
    if ((run | rise) == 0) { // one pixel, as the first point of every worm body
        *start = colour;
        return;
    }
    if (static_cast<unsigned>(run + shortReach) < shortSteps &&
        static_cast<unsigned>(rise + shortReach) < shortSteps) {
        plotShort(start, shortLines[shortLineIndex(run, rise)], colour);
        return;
    }
    const Point left = run < 0 ? b : a;
    plotLong(pixels + static_cast<std::ptrdiff_t>(left.y) * screenWidth + left.x,
             run < 0 ? -run : run, run < 0 ? -rise : rise, colour);
}

// Everything off the common path: a colour to limit or refuse, and ends off the screen (line.cpp).
void drawUncommon(Screen& screen, Point a, Point b, int colour, const char* where);

// A line's pixels lie in the box of its ends.
[[gnu::always_inline]] inline void markLine(Screen& screen, Point a, Point b) {
    markInside(screen, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
               std::max(a.y, b.y));
}

// One line as drawLine draws it: the cursor on the unclipped second point.
inline void drawSegment(Screen& screen, Point a, Point b, int colour, const char* where) {
    if (static_cast<unsigned>(colour) > 15u || !inside(a) || !inside(b)) [[unlikely]] {
        drawUncommon(screen, a, b, colour, where);
        return;
    }
    screen.graphicsCursor = b;
    markLine(screen, a, b);
    plot(screen, a, b, static_cast<std::uint8_t>(colour));
}

} // namespace wormfall::linePixels
