// Solid lines. The pixels depend only on the unordered pair of end points, also when a line is
// cut at a screen edge, so that a worm's erase (drawn from the other end) meets its body exactly.
#include <cstddef>
#include <cstdint>

#include "linePixels.h"

namespace wormfall {

using namespace linePixels;

namespace {

// Crossing products of far-off ends need more than 64 bits (up to 2^32 by 2^32).
__extension__ typedef __int128 Wide;

// num / den to the nearest integer, ties to even; den > 0.
std::int64_t roundQuotient(Wide num, Wide den) {
    Wide q = num / den;
    Wide r = num % den;
    if (r < 0) { // make it the floor, with 0 <= r < den
        q -= 1;
        r += den;
    }
    if (2 * r > den || (2 * r == den && (q & 1) != 0)) q += 1;
    return static_cast<std::int64_t>(q);
}

// The line through a and b, at x = e (crossY) or y = e (crossX), rounded. Formed the same way
// from either end, so the crossing is the same whichever end is named first.
bool crossY(Point a, Point b, int e, int& y) {
    Wide den = static_cast<Wide>(b.x) - a.x;
    if (den == 0) return false;
    Wide num = static_cast<Wide>(a.y) * den + (static_cast<Wide>(e) - a.x) * (Wide{b.y} - a.y);
    if (den < 0) {
        den = -den;
        num = -num;
    }
    y = static_cast<int>(roundQuotient(num, den));
    return true;
}

bool crossX(Point a, Point b, int e, int& x) {
    return crossY({a.y, a.x}, {b.y, b.x}, e, x);
}

// Moves one end onto the screen, edge by edge (left, right, top, bottom), each time to the
// crossing of that edge with the line through the original ends a and b. Each edge always gives
// the same point, so an end still off after four moves circles outside: the line misses the
// screen. Every crossing taken lies between a and b, so the result fits an int.
bool moveOnScreen(Point& p, Point a, Point b) {
    for (int move = 0; move < 4; ++move) {
        bool crossed;
        if (p.x < 0) {
            p.x = 0;
            crossed = crossY(a, b, 0, p.y);
        } else if (p.x > screenWidth - 1) {
            p.x = screenWidth - 1;
            crossed = crossY(a, b, screenWidth - 1, p.y);
        } else if (p.y < 0) {
            p.y = 0;
            crossed = crossX(a, b, 0, p.x);
        } else if (p.y > screenHeight - 1) {
            p.y = screenHeight - 1;
            crossed = crossX(a, b, screenHeight - 1, p.x);
        } else {
            return true;
        }
        if (!crossed) return false;
    }
    return inside(p);
}

// Cuts the line to the screen; false when nothing of it is left. Each end is moved on its own,
// and the test of a line wholly beyond an edge looks at the original ends only, so the result
// does not depend on which end is named first.
bool clipToScreen(Point& p, Point& q) {
    const Point a = p;
    const Point b = q;
    if ((a.x < 0 && b.x < 0) || (a.x > screenWidth - 1 && b.x > screenWidth - 1) ||
        (a.y < 0 && b.y < 0) || (a.y > screenHeight - 1 && b.y > screenHeight - 1))
        return false;
    return moveOnScreen(p, a, b) && moveOnScreen(q, a, b);
}

} // namespace

// A longer line from its left end: along the longer axis every step moves one pixel, the
// shorter axis moves by floor(k * minor / major + 3/4), kept as an exact remainder of
// 4 * k * minor + 3 * major over 4 * major, with no division and no branch per pixel.
[[gnu::noinline]] void linePixels::plotLong(std::uint8_t* start, int run, int rise,
                                            std::uint8_t colour) {
    const bool climbing = rise < 0;
    const int dY = climbing ? -rise : rise;
    const bool steep = dY >= run;
    const int major = steep ? dY : run;
    const int minor = steep ? run : dY;
    const std::ptrdiff_t row = climbing ? -screenWidth : screenWidth;
    const std::ptrdiff_t majorStep = steep ? row : 1;
    const std::ptrdiff_t minorStep = steep ? 1 : row;
    const int whole = 4 * major;
    const int part = 4 * minor;
    // The remainder is kept less one whole, so the minor axis moves when it reaches 0, and each
    // step is an add and two conditional moves.
    int rest = 3 * major - whole;
    std::uint8_t* at = start;
    *at = colour;
    for (int k = 0; k < major; ++k) {
        rest += part;
        const bool carry = rest >= 0;
        rest = carry ? rest - whole : rest;
        at += carry ? majorStep + minorStep : majorStep;
        *at = colour;
    }
}

// Everything off the common path: a colour to limit or refuse, and ends off the screen. Kept
// out of line, since the cut ends live in memory, which the common path must not pay for.
[[gnu::noinline]] void linePixels::drawUncommon(Screen& screen, Point a, Point b, int colour,
                                                const char* where) {
    const auto c = static_cast<std::uint8_t>(screenColour(colour, where));
    screen.graphicsCursor = b; // the unclipped second point
    if ((inside(a) && inside(b)) || clipToScreen(a, b)) {
        markLine(screen, a, b);
        plot(screen, a, b, c);
    }
}

void drawLine(Screen& screen, int x1, int y1, int x2, int y2, int colour) {
    drawSegment(screen, {x1, y1}, {x2, y2}, colour, "drawLine");
}

void drawLine(Screen& screen, float x1, float y1, float x2, float y2, int colour) {
    drawSegment(screen, {roundToInt(x1), roundToInt(y1)}, {roundToInt(x2), roundToInt(y2)}, colour,
                "drawLine");
}

void drawLineTo(Screen& screen, int x2, int y2, int colour) {
    const Point from = screen.graphicsCursor;
    drawSegment(screen, {from.x, from.y}, {x2, y2}, colour, "drawLineTo");
}

void drawLineTo(Screen& screen, float x2, float y2, int colour) {
    const Point from = screen.graphicsCursor;
    drawSegment(screen, {from.x, from.y}, {roundToInt(x2), roundToInt(y2)}, colour, "drawLineTo");
}

} // namespace wormfall
