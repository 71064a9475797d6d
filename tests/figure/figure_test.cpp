// The figure against its image: the captured sprite read back plane by plane and compared with
// the table of white columns per row, and the same image wherever the figure is drawn.
#include "figure/figure.h"

#include "screen/Draw.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace wormfall {
namespace {

constexpr int spriteWidth = 21;
constexpr int spriteHeight = 37;

using Image = std::array<std::array<int, spriteWidth>, spriteHeight>;

// The figure's white columns, row by row, as runs from-to; every other pixel is black.
Image expectedFigure() {
    using Runs = std::vector<std::pair<int, int>>;
    const std::pair<std::pair<int, int>, Runs> rows[] = {
        {{0, 0}, {{8, 12}}},
        {{1, 1}, {{6, 14}}},
        {{2, 3}, {{5, 15}}},
        {{4, 4}, {{4, 16}}},
        {{5, 5}, {{3, 5}, {9, 11}, {15, 17}}},
        {{6, 6}, {{3, 4}, {10, 10}, {16, 17}}},
        {{7, 8}, {{2, 4}, {10, 10}, {16, 18}}},
        {{9, 9}, {{2, 5}, {9, 11}, {15, 18}}},
        {{10, 13}, {{2, 18}}},
        {{14, 15}, {{3, 17}}},
        {{16, 16}, {{4, 16}}},
        {{17, 18}, {{5, 15}}},
        {{19, 21}, {{6, 15}}},
        {{22, 22}, {{7, 15}}},
        {{23, 25}, {{7, 14}}},
        {{26, 26}, {{8, 14}}},
        {{27, 27}, {{9, 14}}},
        {{28, 29}, {{10, 13}}},
        {{30, 30}, {{11, 13}}},
        {{31, 34}, {{11, 12}}},
        {{35, 35}, {{11, 11}}},
    };
    Image image{};
    for (const auto& [span, runs] : rows)
        for (int r = span.first; r <= span.second; ++r)
            for (auto [from, to] : runs)
                for (int c = from; c <= to; ++c)
                    image[r][c] = 15;
    return image;
}

// Reads a block back by its layout: per row planes 0..3, ceil(width / 8) bytes each, leftmost
// pixel in bit 7.
Image decodeSprite(const FigureSprite& sprite) {
    const int plane = (spriteWidth + 7) / 8;
    Image image{};
    for (int r = 0; r < spriteHeight; ++r)
        for (int c = 0; c < spriteWidth; ++c)
            for (int k = 0; k < 4; ++k) {
                const std::uint8_t byte = sprite[4 + (r * 4 + k) * plane + c / 8];
                if ((byte >> (7 - c % 8)) & 1) image[r][c] |= 1 << k;
            }
    return image;
}

// The block's rectangle on the screen; near the edges part of it (always background) is off it.
Image screenImage(const Screen& screen, int left, int top) {
    Image image{};
    for (int r = 0; r < spriteHeight; ++r)
        for (int c = 0; c < spriteWidth; ++c)
            if (onScreen(left + c, top + r)) image[r][c] = pixelAt(screen, left + c, top + r);
    return image;
}

void expectSameImage(const Image& got, const Image& want, const char* what) {
    for (int r = 0; r < spriteHeight; ++r)
        for (int c = 0; c < spriteWidth; ++c)
            EXPECT_EQ(got[r][c], want[r][c]) << what << ": row " << r << ", column " << c;
}

TEST(Figure, TheCapturedSpriteIsExactlyTheFigureImage) {
    auto screen = std::make_unique<Screen>();
    FigureSprite sprite{};
    makeFigureSprite(*screen, sprite);

    EXPECT_EQ(sprite[0], 21);
    EXPECT_EQ(sprite[1], 0);
    EXPECT_EQ(sprite[2], 37);
    EXPECT_EQ(sprite[3], 0);
    const Image image = decodeSprite(sprite);
    expectSameImage(image, expectedFigure(), "sprite");
    int white = 0, black = 0;
    for (const auto& row : image)
        for (int pixel : row) {
            if (pixel == 15) ++white;
            if (pixel == 0) ++black;
        }
    EXPECT_EQ(white, 317);
    EXPECT_EQ(black, 460);
    // The three unused low bits of every plane's last byte stay clear.
    for (int r = 0; r < spriteHeight; ++r)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(sprite[4 + (r * 4 + k) * 3 + 2] & 0x07, 0) << "row " << r;
    EXPECT_EQ(screen->graphicsCursor, (Point{120, 136}));
}

TEST(Figure, TheSameImageWhereverTheFigureIsDrawn) {
    const Image want = expectedFigure();
    const std::pair<int, int> places[] = {{8, 10}, {631, 454}, {300, 200}, {110, 110}};
    for (auto [x, y] : places) {
        auto screen = std::make_unique<Screen>();
        drawFigure(*screen, static_cast<float>(x), static_cast<float>(y), 15.0f);
        expectSameImage(screenImage(*screen, x - 10, y - 10), want, "drawn");
        int outside = 0;
        for (int py = 0; py < screenHeight; ++py)
            for (int px = 0; px < screenWidth; ++px) {
                const bool inBlock = px >= x - 10 && px <= x + 10 && py >= y - 10 && py <= y + 26;
                if (!inBlock && pixelAt(*screen, px, py) != 0) ++outside;
            }
        EXPECT_EQ(outside, 0) << x << "," << y;
        EXPECT_EQ(screen->graphicsCursor, (Point{x - 3, y - 3}));
    }
}

TEST(Figure, TheColourIsRoundedTiesToEven) {
    auto screen = std::make_unique<Screen>();
    drawFigure(*screen, 200.0f, 200.0f, 12.5f);
    Image want = expectedFigure();
    for (auto& row : want)
        for (int& pixel : row)
            if (pixel == 15) pixel = 12;
    expectSameImage(screenImage(*screen, 190, 190), want, "colour 12.5");
}

} // namespace
} // namespace wormfall
