// Solid lines. The pixels depend only on the unordered pair of end points, also when a line is
// cut at a screen edge, so that a worm's erase (drawn from the other end) meets its body exactly.
#include <cstddef>
#include <cstdint>

#include "Draw.h"

namespace wormfall {

namespace {

// Crossing products of far-off ends need more than 64 bits (up to 2^32 by 2^32).
__extension__ typedef __int128 Wide;

struct End {
    int x = 0;
    int y = 0;
};

inline bool inside(End p) {
    return static_cast<unsigned>(p.x) < static_cast<unsigned>(screenWidth) &&
           static_cast<unsigned>(p.y) < static_cast<unsigned>(screenHeight);
}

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
bool crossY(End a, End b, int e, int& y) {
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

bool crossX(End a, End b, int e, int& x) {
    return crossY({a.y, a.x}, {b.y, b.x}, e, x);
}

// Moves one end onto the screen, edge by edge (left, right, top, bottom), each time to the
// crossing of that edge with the line through the original ends a and b. Each edge always gives
// the same point, so an end still off after four moves circles outside: the line misses the
// screen. Every crossing taken lies between a and b, so the result fits an int.
bool moveOnScreen(End& p, End a, End b) {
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
bool clipToScreen(End& p, End& q) {
    const End a = p;
    const End b = q;
    if ((a.x < 0 && b.x < 0) || (a.x > screenWidth - 1 && b.x > screenWidth - 1) ||
        (a.y < 0 && b.y < 0) || (a.y > screenHeight - 1 && b.y > screenHeight - 1))
        return false;
    return moveOnScreen(p, a, b) && moveOnScreen(q, a, b);
}

// Plots a line whose ends are both on the screen, from the end with the smaller x. Along the
// longer axis every step moves one pixel; the other axis moves by floor(k * minor / major + 3/4),
// kept as an exact remainder of 4 * k * minor + 3 * major over 4 * major, without a branch.
void plot(Screen& screen, End a, End b, std::uint8_t colour) {
    if (b.x < a.x) {
        const End t = a;
        a = b;
        b = t;
    }
    const int dX = b.x - a.x;
    const int dY = b.y >= a.y ? b.y - a.y : a.y - b.y;
    const std::ptrdiff_t row = b.y >= a.y ? screenWidth : -screenWidth;
    std::uint8_t* const pixels = screen.pixels.data();
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(a.y) * screenWidth + a.x;
    pixels[at] = colour;
    if (dY < dX) {
        const int whole = 4 * dX;
        const int part = 4 * dY;
        int rest = 3 * dX;
        for (int k = 0; k < dX; ++k) {
            rest += part;
            const int carry = -static_cast<int>(rest >= whole); // all ones when y moves
            rest -= whole & carry;
            at += 1 + (row & carry);
            pixels[at] = colour;
        }
    } else {
        const int whole = 4 * dY;
        const int part = 4 * dX;
        int rest = 3 * dY;
        for (int k = 0; k < dY; ++k) {
            rest += part;
            const int carry = -static_cast<int>(rest >= whole); // all ones when x moves
            rest -= whole & carry;
            at += row + (1 & carry);
            pixels[at] = colour;
        }
    }
}

void drawSegment(Screen& screen, End a, End b, int colour, const char* where) {
    const auto c = static_cast<std::uint8_t>(screenColour(colour, where));
    screen.graphicsCursor = {b.x, b.y}; // the unclipped second point
    if (!inside(a) || !inside(b)) [[unlikely]] {
        if (!clipToScreen(a, b)) return;
    }
    plot(screen, a, b, c);
}

} // namespace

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
