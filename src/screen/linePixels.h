// The stores of a solid line, shared by drawLine, eraseAndDrawChain and eraseAndDrawFivePoints:
// the one screen check, the short-line table, the long-line stepper and the off-screen path.
// Only the pixel services include this.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Draw.h"
#include "touchedTiles.h"

namespace wormfall::linePixels {

inline bool inside(Point p) {
    return static_cast<unsigned>(p.x) < static_cast<unsigned>(screenWidth) &&
           static_cast<unsigned>(p.y) < static_cast<unsigned>(screenHeight);
}

// The box around a chain's points, with no branch per point; the chain lies on the screen
// exactly when its box does. On x86 four points go into one vector of 16-bit lanes (packed
// with saturation, so a far point stays off the screen), whose minimum and maximum are one
// instruction each; elsewhere point by point.
struct ChainBox {
    int left, top, right, bottom;
};

#if defined(__SSE2__)
struct BoxLanes {
    __m128i low = _mm_set1_epi16(INT16_MAX);  // x, y, x, y ... the smallest so far
    __m128i high = _mm_set1_epi16(INT16_MIN); // the largest
};

// Two points, x y x y, in one load.
[[gnu::always_inline]] inline __m128i pointPair(const Point* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

[[gnu::always_inline]] inline __m128i pointTwice(Point p) {
    return _mm_set_epi32(p.y, p.x, p.y, p.x);
}

[[gnu::always_inline]] inline void gatherLanes(BoxLanes& box, __m128i a, __m128i b) {
    const __m128i points = _mm_packs_epi32(a, b);
    box.low = _mm_min_epi16(box.low, points);
    box.high = _mm_max_epi16(box.high, points);
}

[[gnu::always_inline]] inline void gatherPoints(BoxLanes& box, std::span<const Point> points) {
    std::size_t k = 0;
    for (; k + 4 <= points.size(); k += 4)
        gatherLanes(box, pointPair(&points[k]), pointPair(&points[k + 2]));
    const std::size_t left = points.size() - k;
    if (left >= 2)
        gatherLanes(box, pointPair(&points[k]),
                    left == 3 ? pointTwice(points[k + 2]) : pointPair(&points[k]));
    else if (left == 1)
        gatherLanes(box, pointTwice(points[k]), pointTwice(points[k]));
}

// Lanes 0 and 1 become the x and the y of all lanes' `pick` (minimum or maximum).
template <typename Pick> [[gnu::always_inline]] inline Point foldLanes(__m128i lanes, Pick pick) {
    lanes = pick(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(1, 0, 3, 2)));
    lanes = pick(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(2, 3, 0, 1)));
    const int both = _mm_cvtsi128_si32(lanes);
    return {static_cast<std::int16_t>(both & 0xffff), static_cast<std::int16_t>(both >> 16)};
}

[[gnu::always_inline]] inline ChainBox
chainBox(Point first, Point second, std::span<const Point> erased, std::span<const Point> drawn) {
    BoxLanes box;
    gatherLanes(box, _mm_set_epi32(second.y, second.x, first.y, first.x),
                _mm_set_epi32(second.y, second.x, first.y, first.x));
    gatherPoints(box, erased);
    gatherPoints(box, drawn);
    const Point low = foldLanes(box.low, [](__m128i a, __m128i b) { return _mm_min_epi16(a, b); });
    const Point high =
        foldLanes(box.high, [](__m128i a, __m128i b) { return _mm_max_epi16(a, b); });
    return {low.x, low.y, high.x, high.y};
}
#else
[[gnu::always_inline]] inline void widenBox(ChainBox& box, Point p) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
}

[[gnu::always_inline]] inline ChainBox
chainBox(Point first, Point second, std::span<const Point> erased, std::span<const Point> drawn) {
    ChainBox box{first.x, first.y, first.x, first.y};
    widenBox(box, second);
    for (const Point p : erased)
        widenBox(box, p);
    for (const Point p : drawn)
        widenBox(box, p);
    return box;
}
#endif

// A box of points, both corners included, lies on the screen.
inline bool boxOnScreen(int left, int top, int right, int bottom) {
    return (left | top) >= 0 && right < screenWidth && bottom < screenHeight;
}

// The box of a chain's points, with `first` and `second` (the points before the chain's two
// halves); true when they all lie on the screen, and then its tiles are marked.
[[gnu::always_inline]] inline bool markChainInside(Screen& screen, Point first, Point second,
                                                   std::span<const Point> erased,
                                                   std::span<const Point> drawn) {
    const ChainBox box = chainBox(first, second, erased, drawn);
    if (!boxOnScreen(box.left, box.top, box.right, box.bottom)) return false;
    keepBox(screen, {static_cast<std::int16_t>(box.left), static_cast<std::int16_t>(box.top),
                     static_cast<std::int16_t>(box.right), static_cast<std::int16_t>(box.bottom)});
    return true;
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

// A short line's stores, from its first end: a load for each offset, so that a line drawn on its
// own starts storing soonest.
[[gnu::always_inline]] inline void plotShort(std::uint8_t* start, const ShortLine& line,
                                             std::uint8_t colour) {
#pragma GCC unroll 10
    for (const std::int16_t offset : line)
        start[offset] = colour;
}

// The same stores with the offsets four to a load (the last two in one), for a chain's lines one
// after another: fewer loads keep more of their stores going at once (5 % less time a crawl
// sweep, where a lone line takes 4 % longer so).
[[gnu::always_inline]] inline void plotShortInChain(std::uint8_t* start, const ShortLine& line,
                                                    std::uint8_t colour) {
    static_assert(std::endian::native == std::endian::little && shortReach + 1 == 10);
    const auto store = [&](std::uint64_t offsets, int count) {
        for (int k = 0; k < count; ++k)
            start[static_cast<std::int16_t>(offsets >> 16 * k)] = colour;
    };
    std::uint64_t first, second;
    std::uint32_t last;
    std::memcpy(&first, &line[0], sizeof first);
    std::memcpy(&second, &line[4], sizeof second);
    std::memcpy(&last, &line[8], sizeof last);
    store(first, 4);
    store(second, 4);
    store(last, 2);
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
