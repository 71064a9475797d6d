// wormfall-icon SIZE FILE: the desktop icon, made at build time from the program's own figure.
// The figure is drawn by drawFigure where makeFigureSprite draws it, and its 21 x 37 block is
// scaled by the largest whole number that fits, pixel for pixel, and centred on a transparent
// square. Below 37 pixels no whole number fits: there each icon pixel averages the block's area
// it covers, since dropping rows and columns would run the two eyes into one.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include <png.h>

#include "figure/figure.h"
#include "platform/present/palette.h"

namespace wormfall {
namespace {

// The block makeFigureSprite captures: the head's centre at (110, 110), from (100, 100) on.
constexpr int blockLeft = 100, blockTop = 100, blockWidth = 21, blockHeight = 37;
constexpr float figureX = 110.0f, figureY = 110.0f;
constexpr int figureColour = 15;
// A colour the figure never uses, so that what is left of it is the background, while the black
// eyes stay black.
constexpr std::uint8_t backdrop = 1;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

std::vector<Rgba> figureBlock() {
    auto screen = std::make_unique<Screen>();
    screen->pixels.fill(backdrop);
    drawFigure(*screen, figureX, figureY, figureColour);
    std::vector<Rgba> block;
    for (int y = 0; y < blockHeight; ++y)
        for (int x = 0; x < blockWidth; ++x) {
            const std::uint8_t index = pixelAt(*screen, blockLeft + x, blockTop + y);
            const VgaColour c = vgaPalette[index];
            block.push_back(index == backdrop ? Rgba{} : Rgba{c.red, c.green, c.blue, 255});
        }
    return block;
}

// The block's pixels under the icon pixel [x0, x1) x [y0, y1), in block pixels, weighted by the
// area each covers; colour weighted by coverage too, so transparent pixels add no colour.
Rgba averageOver(const std::vector<Rgba>& block, double x0, double x1, double y0, double y1) {
    double weight = 0, alpha = 0, r = 0, g = 0, b = 0;
    for (int y = static_cast<int>(y0); y < blockHeight && y < y1; ++y)
        for (int x = static_cast<int>(x0); x < blockWidth && x < x1; ++x) {
            const double w = (std::min<double>(x + 1, x1) - std::max<double>(x, x0)) *
                             (std::min<double>(y + 1, y1) - std::max<double>(y, y0));
            const Rgba p = block[static_cast<std::size_t>(y * blockWidth + x)];
            const double a = w * p.a / 255.0;
            weight += w;
            alpha += a;
            r += a * p.r;
            g += a * p.g;
            b += a * p.b;
        }
    if (alpha <= 0) return {};
    auto level = [](double v) { return static_cast<std::uint8_t>(std::lround(v)); };
    return {level(r / alpha), level(g / alpha), level(b / alpha), level(255.0 * alpha / weight)};
}

std::vector<Rgba> iconPixels(const std::vector<Rgba>& block, int size) {
    // A whole-number scale keeps every block pixel a square of icon pixels.
    const double scale =
        size >= blockHeight ? size / blockHeight : static_cast<double>(size) / blockHeight;
    const int width = static_cast<int>(std::lround(blockWidth * scale));
    const int height = static_cast<int>(std::lround(blockHeight * scale));
    const int left = (size - width) / 2, top = (size - height) / 2;
    std::vector<Rgba> icon(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            icon[static_cast<std::size_t>((top + y) * size + left + x)] =
                averageOver(block, x / scale, (x + 1) / scale, y / scale, (y + 1) / scale);
    return icon;
}

} // namespace
} // namespace wormfall

int main(int argc, char** argv) {
    using namespace wormfall;
    int size = 0;
    const std::string_view sizeText = argc == 3 ? argv[1] : "";
    const auto parsed = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    if (argc != 3 || parsed.ec != std::errc{} || parsed.ptr != sizeText.data() + sizeText.size() ||
        size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: wormfall-icon SIZE FILE (SIZE from 16 to 1024 pixels)\n");
        return 2;
    }
    const std::vector<Rgba> icon = iconPixels(figureBlock(), size);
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
