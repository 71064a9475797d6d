// Fuzz target: the line rule with cutting at the screen edges. Any two end points within
// +-32767 (whole or real), on or off the screen. A line is drawn into a fresh screen from A to B
// and, on a second one, from B back to A by drawLineTo; both must light the same pixels in the
// colour asked for, leave the graphics cursor at the unclipped second point, and touch nothing
// else of the screen. A line with both ends on the screen must be exactly the rule's pixels; a
// cut one must still be a straight run of one pixel per step, close to the true line, inside
// the ends' box, and not empty when the true line crosses well into the screen.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "screen/Draw.h"
#include "screen/Screen.h"

#include "fuzz/fuzzInput.h"
#include "tests/support/litPixels.h"

namespace wormfall {
namespace {

constexpr int coordinateLimit = 32767;

[[noreturn]] void fail(const char* what, Point a, Point b) {
    std::fprintf(stderr, "line (%d,%d)-(%d,%d): %s\n", a.x, a.y, b.x, b.y, what);
    std::abort();
}

// Reads what is left of the input, zero-padded, so that every input decodes.
int clampCoordinate(long v) {
    return static_cast<int>(std::clamp<long>(v, -coordinateLimit, coordinateLimit));
}

// Nearest whole number, ties to the even one, worked out here apart from the code under test.
int roundHalfEven(float v) {
    const double d = v;
    const double low = std::floor(d);
    const double rest = d - low;
    long r = static_cast<long>(low);
    if (rest > 0.5 || (rest == 0.5 && r % 2 != 0)) ++r;
    return static_cast<int>(r);
}

// The rule as stated, for ends on the screen: from the end with the smaller x (A when the x
// are equal), the shorter axis moved by floor(k * short / long + 3/4) toward the other end.
std::vector<Point> ruleLine(Point a, Point b) {
    if (b.x < a.x) std::swap(a, b);
    const long dX = b.x - a.x;
    const long dY = std::labs(static_cast<long>(b.y) - a.y);
    const int towardB = b.y >= a.y ? 1 : -1;
    std::vector<Point> points;
    if (dY < dX) {
        for (long k = 0; k <= dX; ++k)
            points.push_back({a.x + static_cast<int>(k),
                              a.y + towardB * static_cast<int>((4 * k * dY + 3 * dX) / (4 * dX))});
    } else {
        for (long k = 0; k <= dY; ++k) {
            const long moved = dX == 0 ? 0 : (4 * k * dX + 3 * dY) / (4 * dY);
            points.push_back({a.x + static_cast<int>(moved), a.y + towardB * static_cast<int>(k)});
        }
    }
    return points;
}

// The lit pixels, every one in the line's colour.
std::vector<Point> linePixels(const Screen& screen, std::uint8_t colour, Point a, Point b) {
    std::vector<Point> points = litPixels(screen);
    for (const Point p : points)
        if (pixelAt(screen, p.x, p.y) != colour) fail("a pixel in another colour", a, b);
    return points;
}

// Does the true segment from a to b pass through the screen shrunk by `margin` on every side?
bool crossesInner(Point a, Point b, double margin) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - margin, screenWidth - 1 - margin - a.x, a.y - margin,
                         screenHeight - 1 - margin - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// A cut line: one pixel per step along its longer axis, each step moving at most one pixel the
// other way and always the same way, inside the box of the true ends and near the true line.
void checkCutLine(const std::vector<Point>& points, Point a, Point b) {
    if (points.empty()) {
        if (crossesInner(a, b, 2.0)) fail("nothing drawn of a line that crosses the screen", a, b);
        return;
    }
    int minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const Point p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        if (p.x < std::min(a.x, b.x) || p.x > std::max(a.x, b.x) || p.y < std::min(a.y, b.y) ||
            p.y > std::max(a.y, b.y))
            fail("a pixel outside the ends' box", a, b);
    }
    const bool alongX = maxX - minX >= maxY - minY;
    const int length = alongX ? maxX - minX + 1 : maxY - minY + 1;
    if (static_cast<int>(points.size()) != length) fail("not one pixel per step", a, b);
    // Indexed by the longer axis; every step of it holds exactly one pixel.
    std::vector<int> across(static_cast<std::size_t>(length), -1);
    for (const Point p : points) {
        const auto step = static_cast<std::size_t>(alongX ? p.x - minX : p.y - minY);
        if (across[step] != -1) fail("two pixels at one step", a, b);
        across[step] = alongX ? p.y : p.x;
    }
    int direction = 0;
    for (std::size_t k = 1; k < across.size(); ++k) {
        const int move = across[k] - across[k - 1];
        if (move < -1 || move > 1) fail("a gap in the line", a, b);
        if (move != 0) {
            if (direction != 0 && move != direction) fail("the line bends", a, b);
            direction = move;
        }
    }
    // Distance from the true line along its own shorter axis: the rule strays by less than 3/4,
    // each rounded crossing by at most 1/2.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const bool shallow = std::fabs(dx) >= std::fabs(dy);
    for (const Point p : points) {
        const double off =
            shallow ? p.y - (a.y + (p.x - a.x) * dy / dx) : p.x - (a.x + (p.y - a.y) * dx / dy);
        if (std::fabs(off) > 1.5) fail("a pixel far from the true line", a, b);
    }
}

void checkLine(Point a, Point b, float fx1, float fy1, float fx2, float fy2, bool reals,
               int colour) {
    // Made once and swept clean after each line: clearing the whole screen every time would
    // cost most of the run.
    static std::unique_ptr<Screen> forward = std::make_unique<Screen>();
    static std::unique_ptr<Screen> backward = std::make_unique<Screen>();
    const auto expectedColour = static_cast<std::uint8_t>(std::min(colour, 15));

    if (reals)
        drawLine(*forward, fx1, fy1, fx2, fy2, colour);
    else
        drawLine(*forward, a.x, a.y, b.x, b.y, colour);
    if (!(forward->graphicsCursor == b)) fail("cursor is not the second point", a, b);

    backward->graphicsCursor = b;
    if (reals)
        drawLineTo(*backward, fx1, fy1, colour);
    else
        drawLineTo(*backward, a.x, a.y, colour);
    if (!(backward->graphicsCursor == a)) fail("cursor is not the second point (B to A)", a, b);

    for (const Screen* s : {forward.get(), backward.get()})
        if (s->textRow != 1 || s->textColumn != 1 || s->textColour != 15)
            fail("the text state changed", a, b);
    if (forward->pixels != backward->pixels) fail("B to A differs from A to B", a, b);

    const std::vector<Point> points = linePixels(*forward, expectedColour, a, b);
    for (const Point p : points) {
        const auto at = static_cast<std::size_t>(p.y * screenWidth + p.x);
        forward->pixels[at] = 0;
        backward->pixels[at] = 0;
    }
    const Screen fresh;
    forward->graphicsCursor = backward->graphicsCursor = fresh.graphicsCursor;
    if (onScreen(a.x, a.y) && onScreen(b.x, b.y)) {
        std::vector<Point> expected = ruleLine(a, b);
        const auto byRow = [](Point p, Point q) { return p.y != q.y ? p.y < q.y : p.x < q.x; };
        std::sort(expected.begin(), expected.end(), byRow);
        if (points != expected) fail("not the rule's pixels", a, b);
    } else {
        checkCutLine(points, a, b);
    }
}

} // namespace
} // namespace wormfall

// Input: a flags byte (bit 0: real ends; bit 1: ends near the screen), a colour byte, then the
// four coordinates x1, y1, x2, y2 as 16-bit integers or 32-bit floats.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wormfall;
    FuzzInput in{data, size};
    const std::uint8_t flags = in.byte();
    const int colour = 1 + in.byte() % 31; // above 15 counts as 15
    const bool reals = flags & 1;
    const bool near = flags & 2;
    float f[4] = {};
    int c[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (reals) {
            in.bytes(&f[i], sizeof f[i]);
            if (!std::isfinite(f[i])) return 0;
            if (near) f[i] = std::fmod(f[i], 800.0f);
            f[i] = std::clamp(f[i], -static_cast<float>(coordinateLimit),
                              static_cast<float>(coordinateLimit));
            c[i] = roundHalfEven(f[i]);
        } else {
            std::int16_t v = 0;
            in.bytes(&v, sizeof v);
            c[i] = near ? v % 800 : clampCoordinate(v);
        }
    }
    checkLine({c[0], c[1]}, {c[2], c[3]}, f[0], f[1], f[2], f[3], reals, colour);
    return 0;
}
