// Ellipse outlines: the midpoint circle on the whole radius, with one axis scaled in 256ths by
// the aspect. Without an aspect nothing is scaled, so the outline is a true circle.
#include "Draw.h"
#include "touchedTiles.h"

#include <cstdint>

namespace wormfall {

namespace {

struct EllipseScale {
    std::int64_t a = 256; // the scale in 256ths
    bool horizontal = false;
};

// floor((a * v + 128) / 256), also right for negative offsets (a negative radius or aspect).
std::int64_t scaled(std::int64_t a, std::int64_t v) {
    const std::int64_t n = a * v + 128;
    return n >= 0 ? n / 256 : -((-n + 255) / 256);
}

void plot(Screen& screen, std::int64_t x, std::int64_t y, std::uint8_t colour) {
    if (x < 0 || x >= screenWidth || y < 0 || y >= screenHeight) return;
    screen.pixels[static_cast<std::size_t>(y * screenWidth + x)] = colour;
    const int at = static_cast<int>(x), down = static_cast<int>(y);
    markInside(screen, at, down, at, down);
}

// The eight points of the offset (x, y), one axis scaled.
void plotEight(Screen& screen, std::int64_t cx, std::int64_t cy, std::int64_t x, std::int64_t y,
               EllipseScale scale, std::uint8_t colour) {
    if (scale.horizontal) {
        const std::int64_t sy = scaled(scale.a, y);
        const std::int64_t sx = scaled(scale.a, x);
        plot(screen, cx + sy, cy + x, colour);
        plot(screen, cx - sy, cy + x, colour);
        plot(screen, cx + sy, cy - x, colour);
        plot(screen, cx - sy, cy - x, colour);
        plot(screen, cx + sx, cy + y, colour);
        plot(screen, cx - sx, cy + y, colour);
        plot(screen, cx + sx, cy - y, colour);
        plot(screen, cx - sx, cy - y, colour);
    } else {
        const std::int64_t sx = scaled(scale.a, x);
        const std::int64_t sy = scaled(scale.a, y);
        plot(screen, cx + y, cy + sx, colour);
        plot(screen, cx - y, cy + sx, colour);
        plot(screen, cx + y, cy - sx, colour);
        plot(screen, cx - y, cy - sx, colour);
        plot(screen, cx + x, cy + sy, colour);
        plot(screen, cx - x, cy + sy, colour);
        plot(screen, cx + x, cy - sy, colour);
        plot(screen, cx - x, cy - sy, colour);
    }
}

void drawOutline(Screen& screen, float cx, float cy, float radius, int colour, EllipseScale scale) {
    const auto c = static_cast<std::uint8_t>(screenColour(colour, "drawEllipse"));
    const int centreX = roundToInt(cx);
    const int centreY = roundToInt(cy);
    const std::int64_t r = roundToInt(radius);
    std::int64_t x = 0;
    std::int64_t y = r;
    std::int64_t d = 1 - r;
    for (;;) {
        plotEight(screen, centreX, centreY, x, y, scale, c);
        if (x >= y) break;
        if (d < 0) {
            d = d + 2 * x + 3;
        } else {
            d = d + 2 * (x - y) + 5;
            y = y - 1;
        }
        x = x + 1;
    }
    screen.graphicsCursor = {centreX, centreY};
}

} // namespace

void drawEllipse(Screen& screen, float cx, float cy, float radius, int colour) {
    drawOutline(screen, cx, cy, radius, colour, EllipseScale{});
}

void drawEllipse(Screen& screen, float cx, float cy, float radius, int colour, float aspect) {
    // An aspect above 1 is taken as its reciprocal on the horizontal axis, so a tall ellipse
    // keeps the radius as its vertical semi-axis.
    EllipseScale scale;
    float value = aspect;
    if (aspect > 1.0f) {
        value = 1.0f / aspect;
        scale.horizontal = true;
    }
    scale.a = roundToInt(256.0f * value);
    drawOutline(screen, cx, cy, radius, colour, scale);
}

} // namespace wormfall
