// Kept for the page: its crawl frame (web-crawl-frames.sh) takes 22.0 µs line by line, not 11.6.
// eraseAndDrawChain: a worm's erase and draw in one call, its ends checked against the screen
// and its colour checked once for the whole chain instead of once per line. Inline, so that the
// worm step's points stay in registers and the length of its body is known.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

#include "linePixels.h"

namespace wormfall {

namespace linePixels {

// The box around a chain's points, with `first` and `second` (the points before the chain's two
// halves); true when they all lie on the screen (exactly when the box does), and then the tiles
// under the box are marked, once for the whole chain.
[[gnu::always_inline]] inline bool markChainInside(Screen& screen, Point first, Point second,
                                                   std::span<const Point> erased,
                                                   std::span<const Point> drawn) {
    int left = first.x, top = first.y, right = first.x, bottom = first.y;
    const auto widen = [&](Point p) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    };
    widen(second);
    for (const Point p : erased)
        widen(p);
    for (const Point p : drawn)
        widen(p);
    if ((left | top) < 0 || right >= screenWidth || bottom >= screenHeight) return false;
    markInside(screen, left, top, right, bottom);
    return true;
}

// The chain line by line, as drawLine draws each: for a chain off the screen in part or with a
// colour to limit or refuse. Out of line, so that the common path stays small.
[[gnu::noinline]] inline void eraseAndDrawOneByOne(Screen& screen, Point oldBefore, Point newBefore,
                                                   std::span<const Point> erased,
                                                   std::span<const Point> drawn, int colour) {
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        drawSegment(screen, erased[k], oldBefore, 0, "drawLine");
        drawSegment(screen, newBefore, drawn[k], colour, "drawLine");
        oldBefore = erased[k];
        newBefore = drawn[k];
    }
}

} // namespace linePixels

// An old chain of line segments erased and a new one drawn, point by point, exactly as these
// drawLine calls in this order, for each k: the old segment from erased[k] back to the point
// before it in black, then the new segment from the point before drawn[k] to drawn[k] in
// `colour`. The points before erased[0] and drawn[0] are erasedFrom and drawnFrom (for a
// chain's first point, that point itself: one pixel). The spans have the same length; the
// cursor ends on the last new point. The tiles are marked once, for the box of the whole chain.
[[gnu::always_inline]] inline void eraseAndDrawChain(Screen& screen, Point erasedFrom,
                                                     Point drawnFrom, std::span<const Point> erased,
                                                     std::span<const Point> drawn, int colour) {
    using namespace linePixels;
    const bool common = static_cast<unsigned>(colour) <= 15u &&
                        markChainInside(screen, erasedFrom, drawnFrom, erased, drawn);
    if (!common) [[unlikely]] {
        eraseAndDrawOneByOne(screen, erasedFrom, drawnFrom, erased, drawn, colour);
        return;
    }
    Point oldBefore = erasedFrom, newBefore = drawnFrom;
    const auto c = static_cast<std::uint8_t>(colour);
#pragma GCC unroll 5
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        plot(screen, erased[k], oldBefore, 0);
        plot(screen, newBefore, drawn[k], c);
        oldBefore = erased[k];
        newBefore = drawn[k];
    }
    if (!drawn.empty()) screen.graphicsCursor = drawn.back();
}

} // namespace wormfall
