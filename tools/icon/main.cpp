// wormfall-icon SIZE FILE: the desktop icon, made at build time from the program's own figure.
// drawFigure draws the figure on the program's black screen, and the icon shows that screen
// around the figure through a dark rounded tile that fills the square, so that the white figure
// stands out on light and dark themes alike. The figure takes the same share of the tile at
// every size, centred: scaled by 3/128 of the size, which is 3 at 128 pixels, pixel for pixel.
// At other sizes each icon pixel averages the screen's area it covers; dropping rows and columns
// would run the two eyes into one.
// wormfall-icon svg FILE: the scalable icon, the same tile and figure as the 128-pixel one on a
// 128-unit square, each lit screen pixel a 3 x 3 square (runs of one colour joined in a row).
// A cross build runs this program through CMAKE_CROSSCOMPILING_EMULATOR (cmake/Install.cmake).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <png.h>

#include "figure/figure.h"
#include "platform/present/palette.h"

namespace wormfall {
namespace {

// Where makeFigureSprite draws the figure, in the colour it uses.
constexpr float figureX = 110.0f, figureY = 110.0f;
constexpr int figureColour = 15;
// Icon pixels per screen pixel, in proportion to the icon's size: 3 at 128.
constexpr double scalePerSize = 3.0 / 128.0;
// The tile's corner radius, in proportion to the icon's size.
constexpr double cornerPerSize = 3.0 / 16.0;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// The smallest rectangle that holds every pixel that is not black, in screen pixels.
struct Box {
    int left = screenWidth, top = screenHeight, right = 0, bottom = 0; // right, bottom: past it
};

Box litBox(const Screen& screen) {
    Box box;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (pixelAt(screen, x, y) != 0) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

// How much of the icon pixel (x, y) the rounded tile covers, from how far the pixel's centre lies
// inside the tile's edge: all of it from half a pixel in, none from half a pixel out, so the
// rounded corners are smooth.
double tileCoverage(int size, int x, int y) {
    const double half = size / 2.0, radius = size * cornerPerSize;
    const double qx = std::abs(x + 0.5 - half) - (half - radius);
    const double qy = std::abs(y + 0.5 - half) - (half - radius);
    const double outside =
        std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    return std::clamp(0.5 - outside, 0.0, 1.0);
}

// The screen's pixels under [x0, x1) x [y0, y1), in screen pixels, weighted by the area each
// covers. Averaging the levels as they are, not in linear light, keeps the small icons' eyes
// dark and the figure's edges thin.
Rgba averageOver(const Screen& screen, double x0, double x1, double y0, double y1) {
    double weight = 0, r = 0, g = 0, b = 0;
    for (int y = static_cast<int>(std::floor(y0)); y < y1; ++y)
        for (int x = static_cast<int>(std::floor(x0)); x < x1; ++x) {
            const double w = (std::min<double>(x + 1, x1) - std::max<double>(x, x0)) *
                             (std::min<double>(y + 1, y1) - std::max<double>(y, y0));
            const VgaColour c = vgaPalette[pixelAt(screen, x, y)];
            weight += w;
            r += w * c.red;
            g += w * c.green;
            b += w * c.blue;
        }
    auto level = [weight](double sum) {
        return static_cast<std::uint8_t>(std::lround(sum / weight));
    };
    return {level(r), level(g), level(b), 255};
}

// The figure on the screen and where it goes on an icon of a size: its box, the icon pixels per
// screen pixel and its top left corner, on a whole icon pixel so that at 128 pixels every screen
// pixel is a 3 x 3 square.
struct Layout {
    std::unique_ptr<Screen> screen = std::make_unique<Screen>();
    Box figure;
    double scale = 0;
    int left = 0, top = 0;
};

Layout layoutFor(int size) {
    Layout layout;
    drawFigure(*layout.screen, figureX, figureY, figureColour);
    layout.figure = litBox(*layout.screen);
    layout.scale = size * scalePerSize;
    const Box& figure = layout.figure;
    layout.left = static_cast<int>((size - (figure.right - figure.left) * layout.scale) / 2);
    layout.top = static_cast<int>((size - (figure.bottom - figure.top) * layout.scale) / 2);
    return layout;
}

std::vector<Rgba> iconPixels(int size) {
    const Layout layout = layoutFor(size);
    const Screen* screen = layout.screen.get();
    const Box& figure = layout.figure;
    const double scale = layout.scale;
    const int left = layout.left, top = layout.top;
    std::vector<Rgba> icon(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double coverage = tileCoverage(size, x, y);
            if (coverage <= 0) continue;
            const double sx = figure.left + (x - left) / scale;
            const double sy = figure.top + (y - top) / scale;
            Rgba pixel = averageOver(*screen, sx, sx + 1 / scale, sy, sy + 1 / scale);
            pixel.a = static_cast<std::uint8_t>(std::lround(coverage * 255));
            icon[static_cast<std::size_t>(y * size + x)] = pixel;
        }
    return icon;
}

std::string hexColour(const VgaColour& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

// The 128-unit icon as SVG: the rounded tile in the screen's black, and each row's runs of one
// lit colour as rectangles.
std::string iconSvg() {
    constexpr int size = 128;
    const Layout layout = layoutFor(size);
    const int unit = static_cast<int>(layout.scale);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" "
                      "viewBox=\"0 0 128 128\">\n";
    const double radius = size * cornerPerSize;
    svg += "<rect width=\"128\" height=\"128\" rx=\"" + std::to_string(static_cast<int>(radius)) +
           "\" fill=\"" + hexColour(vgaPalette[0]) + "\"/>\n";
    const Box& figure = layout.figure;
    for (int y = figure.top; y < figure.bottom; ++y)
        for (int x = figure.left; x < figure.right;) {
            const int colour = pixelAt(*layout.screen, x, y);
            int end = x + 1;
            while (end < figure.right && pixelAt(*layout.screen, end, y) == colour)
                ++end;
            if (colour != 0)
                svg += "<rect x=\"" + std::to_string(layout.left + (x - figure.left) * unit) +
                       "\" y=\"" + std::to_string(layout.top + (y - figure.top) * unit) +
                       "\" width=\"" + std::to_string((end - x) * unit) + "\" height=\"" +
                       std::to_string(unit) + "\" fill=\"" +
                       hexColour(vgaPalette[static_cast<std::size_t>(colour)]) + "\"/>\n";
            x = end;
        }
    return svg + "</svg>\n";
}

} // namespace
} // namespace wormfall

int main(int argc, char** argv) {
    using namespace wormfall;
    if (argc == 3 && std::string_view(argv[1]) == "svg") {
        std::ofstream out(argv[2], std::ios::binary);
        out << iconSvg();
        out.close();
        if (!out) {
            std::fprintf(stderr, "wormfall-icon: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    int size = 0;
    const std::string_view sizeText = argc == 3 ? argv[1] : "";
    const auto parsed = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    if (argc != 3 || parsed.ec != std::errc{} || parsed.ptr != sizeText.data() + sizeText.size() ||
        size < 16 || size > 1024) {
        std::fprintf(stderr,
                     "usage: wormfall-icon SIZE FILE (SIZE from 16 to 1024 pixels) | svg FILE\n");
        return 2;
    }
    const std::vector<Rgba> icon = iconPixels(size);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, argv[2], 0, icon.data(), 0, nullptr)) {
        std::fprintf(stderr, "wormfall-icon: cannot write %s: %s\n", argv[2], image.message);
        return 1;
    }
    return 0;
}
