// The stores of a solid line, shared by drawLine and eraseAndDrawChain: the one screen check,
// the short-line table, the long-line stepper and the off-screen path. Only the pixel services
// include this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "Draw.h"

namespace wormfall::linePixels {

inline bool inside(Point p) {
    return static_cast<unsigned>(p.x) < static_cast<unsigned>(screenWidth) &&
           static_cast<unsigned>(p.y) < static_cast<unsigned>(screenHeight);
}

// Whether every point lies on the screen, two points to a vector: each coordinate against the
// screen's bounds, with no branch per point. `on` gathers the lanes; the odd point is checked
// on its own.
using Coordinates = int __attribute__((vector_size(4 * sizeof(int))));

[[gnu::always_inline]] inline bool gatherInside(std::span<const Point> points, Coordinates& on) {
    static_assert(sizeof(Point) == 2 * sizeof(int));
    const Coordinates below = {-1, -1, -1, -1};
    const Coordinates beyond = {screenWidth, screenHeight, screenWidth, screenHeight};
    std::size_t k = 0;
    for (; k + 2 <= points.size(); k += 2) {
        Coordinates v;
        std::memcpy(&v, &points[k], sizeof v);
        on &= (v > below) & (v < beyond);
    }
    return k == points.size() || inside(points[k]);
}

[[gnu::always_inline]] inline bool allInside(std::span<const Point> first,
                                             std::span<const Point> second) {
    Coordinates on = ~Coordinates{};
    const bool firstOdd = gatherInside(first, on);
    const bool secondOdd = gatherInside(second, on);
    std::uint64_t halves[2];
    std::memcpy(halves, &on, sizeof halves);
    return firstOdd && secondOdd && (halves[0] & halves[1]) == ~std::uint64_t{0};
}

// The shorter axis moves by floor(k * minor / major + 3/4) at step k of the longer axis.
constexpr int minorMove(int k, int major, int minor) {
    return major == 0 ? 0 : (4 * k * minor + 3 * major) / (4 * major);
}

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

// A longer line from its left end (line.cpp).
void plotLong(std::uint8_t* start, int run, int rise, std::uint8_t colour);

// Plots a line whose ends are both on the screen.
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
        const ShortLine& line = shortLines[shortLineIndex(run, rise)];
#pragma GCC unroll 10
        for (const std::int16_t offset : line)
            start[offset] = colour;
        return;
    }
    const Point left = run < 0 ? b : a;
    plotLong(pixels + static_cast<std::ptrdiff_t>(left.y) * screenWidth + left.x,
             run < 0 ? -run : run, run < 0 ? -rise : rise, colour);
}

// Everything off the common path: a colour to limit or refuse, and ends off the screen (line.cpp).
void drawUncommon(Screen& screen, Point a, Point b, int colour, const char* where);

// One line as drawLine draws it: the cursor on the unclipped second point.
inline void drawSegment(Screen& screen, Point a, Point b, int colour, const char* where) {
    if (static_cast<unsigned>(colour) > 15u || !inside(a) || !inside(b)) [[unlikely]] {
        drawUncommon(screen, a, b, colour, where);
        return;
    }
    screen.graphicsCursor = b;
    plot(screen, a, b, static_cast<std::uint8_t>(colour));
}

} // namespace wormfall::linePixels
