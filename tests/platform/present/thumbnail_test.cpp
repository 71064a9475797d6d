#include "platform/present/thumbnail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/present/palette.h"
#include "screen/Screen.h"

namespace wormfall {
namespace {

// Marks the pixels around the thumbnail, which a conversion must leave alone.
constexpr std::uint32_t untouched = 0xDEADBEEF;
constexpr PixelRect wholeScreen{0, 0, screenWidth, screenHeight};

struct Destination {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Destination(int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), untouched) {}
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    void* data() { return pixels.data(); }
    // The rows have no padding here, so the pitch is just the width in bytes.
    int pitch() const { return width * 4; }
};

// The x * y term makes the pattern irregular, so that averages vary from place to place; the final
// modulo keeps each value a valid palette index.
std::vector<std::uint8_t> patternedScreen() {
    std::vector<std::uint8_t> pixels(screenWidth * screenHeight);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            pixels[static_cast<std::size_t>(y * screenWidth + x)] =
                static_cast<std::uint8_t>((x * 7 + y * 3 + x / 5 + (x * y) % 11) % 16);
    return pixels;
}

Destination convertWhole(const std::vector<std::uint8_t>& screen, int width, int height,
                         PixelLayout layout = {}) {
    Destination dest(width, height);
    Thumbnail thumbnail = fitThumbnail(width, height);
    convertThumbnailArea(screen.data(), nullptr, wholeScreen, thumbnail, layout, dest.data(),
                         dest.pitch());
    return dest;
}

TEST(Thumbnail, TheLargestThatFitsWithItsShapeKeptAndCentred) {
    struct Case {
        int width, height, across, down, originX, originY;
    } cases[] = {
        {320, 200, 267, 200, 26, 0}, // a settings dialog's preview: 266.7 pixels wide, rounded
        {320, 240, 320, 240, 0, 0},  {200, 300, 200, 150, 0, 75},
        {639, 480, 639, 479, 0, 0},  {1, 1, 1, 1, 0, 0},
    };
    // The tighter side decides. At 200 x 300 the width does: 200 * 3 / 4 = 150 rows, with (300 -
    // 150) / 2 = 75 above. At 320 x 200 the spare 53 columns put 26 on the left, the half being
    // dropped. At 1 x 1 the height of 0.75 rounds up to 1.
    for (const Case& c : cases) {
        const Thumbnail t = fitThumbnail(c.width, c.height);
        EXPECT_EQ(t.across.size, c.across) << c.width << "x" << c.height;
        EXPECT_EQ(t.down.size, c.down) << c.width << "x" << c.height;
        EXPECT_EQ(t.originX, c.originX) << c.width << "x" << c.height;
        EXPECT_EQ(t.originY, c.originY) << c.width << "x" << c.height;
    }
    // One side short of the screen size is enough to need a thumbnail.
    EXPECT_TRUE(needsThumbnail(639, 480));
    EXPECT_TRUE(needsThumbnail(640, 479));
    EXPECT_FALSE(needsThumbnail(640, 480));
}

// At half size each thumbnail pixel is the mean of a 2 x 2 square: a one-pixel line keeps half
// its colour, a lone pixel a quarter, rounded; in a layout with alpha and the channels swapped.
TEST(Thumbnail, ThinLinesShowFainterInsteadOfVanishing) {
    std::vector<std::uint8_t> screen(screenWidth * screenHeight, 0);
    for (int x = 0; x < screenWidth; ++x)
        screen[static_cast<std::size_t>(101 * screenWidth + x)] = 3; // cyan: 0, 170, 170
    screen[static_cast<std::size_t>(300 * screenWidth + 500)] = 15;  // white
    screen[static_cast<std::size_t>(400 * screenWidth + 20)] = 4;    // red: 170, 0, 0
    // The layout gives the bit positions of red, green and blue, then the bits set in each pixel:
    // red is in the lowest byte here, blue in the third.
    const PixelLayout bgra{0, 8, 16, 0xFF000000u};
    Destination dest = convertWhole(screen, 320, 240, bgra);
    // Screen rows 100 and 101 share thumbnail row 50, so the line gives (0 + 170) / 2 = 85 there
    // and leaves rows 49 and 51 black.
    EXPECT_EQ(dest.at(7, 50), 0xFF555500u);    // 0, 85, 85
    EXPECT_EQ(dest.at(250, 150), 0xFF404040u); // 255 / 4 = 63.75
    // A half rounds up: 42.5 becomes 43, which is 0x2B, in the red byte.
    EXPECT_EQ(dest.at(10, 200), 0xFF00002Bu);  // 170 / 4 = 42.5
    EXPECT_EQ(dest.at(7, 51), 0xFF000000u);
    EXPECT_EQ(dest.at(7, 49), 0xFF000000u);
}

// Against the plain definition, in real numbers: the colour of each screen pixel times the area
// of it under the thumbnail pixel, over the thumbnail pixel's area.
TEST(Thumbnail, EachPixelIsTheAverageOfTheAreaUnderIt) {
    const std::vector<std::uint8_t> screen = patternedScreen();
    const struct {
        int width, height;
    } sizes[] = {{320, 200}, {100, 75}, {639, 479}, {7, 400}, {1, 1}};
    // The odd sizes give uneven scales: 7 x 400 holds a thumbnail of 7 x 5, and 1 x 1 averages the
    // whole screen into one pixel.
    for (const auto& size : sizes) {
        Destination dest = convertWhole(screen, size.width, size.height);
        const Thumbnail t = fitThumbnail(size.width, size.height);
        const double sx = double(screenWidth) / t.across.size;
        const double sy = double(screenHeight) / t.down.size;
        int wrong = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const int tx = x - t.originX, ty = y - t.originY;
                if (tx < 0 || ty < 0 || tx >= t.across.size || ty >= t.down.size) {
                    EXPECT_EQ(dest.at(x, y), untouched) << x << "," << y;
                    continue;
                }
                // The edges of the thumbnail pixel in screen coordinates. At 267 across, sx is
                // about 2.397, so tx = 1 spans 2.397 to 4.794: 0.603 of column 2, all of column 3
                // and 0.794 of column 4.
                const double x0 = tx * sx, x1 = (tx + 1) * sx, y0 = ty * sy, y1 = (ty + 1) * sy;
                double r = 0, g = 0, b = 0;
                // Rounding can put the last edge a hair beyond the screen, so the size is tested
                // too, lest the loop read past the end.
                for (int py = int(y0); py < y1 && py < screenHeight; ++py)
                    for (int px = int(x0); px < x1 && px < screenWidth; ++px) {
                        // The weight is the overlap in width times the overlap in height, at most
                        // 1 for a pixel wholly inside.
                        const double w = (std::min<double>(px + 1, x1) - std::max<double>(px, x0)) *
                                         (std::min<double>(py + 1, y1) - std::max<double>(py, y0));
                        const VgaColour c =
                            vgaPalette[screen[static_cast<std::size_t>(py * screenWidth + px)]];
                        r += w * c.red;
                        g += w * c.green;
                        b += w * c.blue;
                    }
                const double area = sx * sy;
                const std::uint32_t got = dest.at(x, y);
                // A sum that lands on a half may round either way in real numbers.
                const bool near = std::abs(double(got >> 16 & 255) - r / area) <= 0.5 + 1e-6 &&
                                  std::abs(double(got >> 8 & 255) - g / area) <= 0.5 + 1e-6 &&
                                  std::abs(double(got & 255) - b / area) <= 0.5 + 1e-6;
                if (!near && ++wrong <= 3)
                    ADD_FAILURE() << size.width << "x" << size.height << " pixel " << x << "," << y
                                  << " is " << std::hex << got;
            }
    }
}

// Converting a changed area rewrites exactly the thumbnail pixels that any of its screen pixels
// reaches, the same as converting everything would, and says which.
TEST(Thumbnail, AChangedAreaRewritesEveryPixelItReachesAndNoOther) {
    const std::vector<std::uint8_t> before = patternedScreen();
    const PixelRect areas[] = {{16, 8, 16, 8}, {624, 472, 16, 8}, {0, 0, 1, 1}, {333, 0, 3, 480}};
    const struct { int width, height; } sizes[] = {{320, 200}, {100, 75}, {639, 479}, {40, 30}};
    for (const auto& size : sizes)
        for (const PixelRect& area : areas) {
            std::vector<std::uint8_t> after = before;
            for (int y = area.y; y < area.y + area.height; ++y)
                for (int x = area.x; x < area.x + area.width; ++x)
                    after[static_cast<std::size_t>(y * screenWidth + x)] ^= 9;
            const Destination old = convertWhole(before, size.width, size.height);
            const Destination fresh = convertWhole(after, size.width, size.height);
            Destination partial = old;
            Thumbnail thumbnail = fitThumbnail(size.width, size.height);
            const PixelRect done = convertThumbnailArea(after.data(), nullptr, area, thumbnail, {},
                                                        partial.data(), partial.pitch());
            EXPECT_EQ(partial.pixels, fresh.pixels) << size.width << "x" << size.height;
            // Only the pixels in the rectangle said were written.
            Destination outside = old;
            for (int y = done.y; y < done.y + done.height; ++y)
                for (int x = done.x; x < done.x + done.width; ++x)
                    outside.at(x, y) = partial.at(x, y);
            EXPECT_EQ(outside.pixels, partial.pixels);
            EXPECT_GT(done.width * done.height, 0);
        }
    Destination dest(320, 200);
    Thumbnail thumbnail = fitThumbnail(320, 200);
    EXPECT_EQ(convertThumbnailArea(before.data(), nullptr, {0, 0, 0, 8}, thumbnail, {}, dest.data(),
                                   dest.pitch()),
              (PixelRect{}));
}

// Frame after frame, converting only the pixels that changed from the ones held (colours going
// up and down, in tiles apart and in long thin areas, a line across a box otherwise unchanged,
// the first frame converted so too) gives exactly what converting each frame whole does, at
// every size down to 1 x 1, and writes nothing outside the rectangles it says.
TEST(Thumbnail, FramesConvertedFromTheirChangesMatchWholeConversions) {
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {3, 2}, {100, 75}, {320, 200}, {639, 479}};
    const PixelRect areas[] = {
        {16, 8, 16, 8}, {624, 472, 16, 8}, {0, 0, 1, 1}, {333, 0, 3, 480}, {0, 240, 640, 1}};
    for (const auto& size : sizes) {
        std::vector<std::uint8_t> held = patternedScreen();
        Thumbnail thumbnail = fitThumbnail(size.width, size.height);
        Destination dest = convertWhole(held, size.width, size.height);
        for (int frame = 1; frame <= 6; ++frame) {
            std::vector<std::uint8_t> next = held;
            // Two areas of the table a frame, never overlapping, each pixel a new colour.
            for (const PixelRect& area : {areas[frame % 5], areas[(frame + 2) % 5]})
                for (int y = area.y; y < area.y + area.height; ++y)
                    for (int x = area.x; x < area.x + area.width; ++x) {
                        std::uint8_t& p = next[static_cast<std::size_t>(y * screenWidth + x)];
                        p = static_cast<std::uint8_t>((p + 5 * frame + x) % 16);
                    }
            const PixelRect box{200, 100, 64, 64};
            for (int k = 0; k < box.width; ++k) {
                const int x = box.x + k, y = box.y + (k * frame) % box.height;
                std::uint8_t& p = next[static_cast<std::size_t>(y * screenWidth + x)];
                p = static_cast<std::uint8_t>((p + frame) % 16);
            }
            Destination before = dest;
            std::vector<bool> written(before.pixels.size());
            for (const PixelRect& area : {areas[frame % 5], areas[(frame + 2) % 5], box}) {
                const PixelRect done = convertThumbnailArea(
                    next.data(), held.data(), area, thumbnail, {}, dest.data(), dest.pitch());
                for (int y = done.y; y < done.y + done.height; ++y)
                    for (int x = done.x; x < done.x + done.width; ++x)
                        written[static_cast<std::size_t>(y * size.width + x)] = true;
            }
            EXPECT_EQ(dest.pixels, convertWhole(next, size.width, size.height).pixels)
                << size.width << "x" << size.height << ", frame " << frame;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    if (!written[static_cast<std::size_t>(y * size.width + x)]) {
                        ASSERT_EQ(dest.at(x, y), before.at(x, y))
                            << size.width << "x" << size.height << " pixel " << x << "," << y;
                    }
            held = next;
        }
    }
}

// Where the sums are kept, a change that leaves every colour where it was (one dark blue pixel
// in the average of the whole screen) writes nothing and gives an empty rectangle, so that such
// a frame is not sent at all; one that moves a colour (the same pixel in a 16 x 16 average)
// writes it.
TEST(Thumbnail, AChangeThatMovesNoColourWritesNothing) {
    const struct {
        int width, height;
        bool moves;
    } cases[] = {{1, 1, false}, {40, 30, true}};
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> before(screenWidth * screenHeight, 0);
        std::vector<std::uint8_t> after = before;
        after[static_cast<std::size_t>(100 * screenWidth + 100)] = 1;
        Destination dest = convertWhole(before, c.width, c.height);
        Thumbnail thumbnail = fitThumbnail(c.width, c.height);
        convertThumbnailArea(before.data(), nullptr, wholeScreen, thumbnail, {}, dest.data(),
                             dest.pitch());
        const Destination old = dest;
        const PixelRect done = convertThumbnailArea(after.data(), before.data(), {100, 100, 1, 1},
                                                    thumbnail, {}, dest.data(), dest.pitch());
        EXPECT_EQ(dest.pixels, convertWhole(after, c.width, c.height).pixels) << c.width;
        EXPECT_EQ(done.width * done.height > 0, c.moves) << c.width;
        EXPECT_EQ(dest.pixels != old.pixels, c.moves) << c.width;
    }
}

} // namespace
} // namespace wormfall
