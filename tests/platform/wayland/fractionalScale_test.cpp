// The fractional scale's arithmetic: the buffer's size, the first window's size on an output
// whose whole scale is rounded up, and damage that falls on whole logical pixels.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/wayland/fractionalScale.h"

namespace wormfall {
namespace {

TEST(FractionalScale, BufferIsTheLogicalSizeAtTheScaleRoundedHalfAway) {
    struct Case {
        int logical, scale120, device;
    } const cases[] = {
        {1280, 180, 1920}, {960, 180, 1440},  {1280, 150, 1600},
        {640, 150, 800},   {641, 180, 962}, // 961.5
        {1, 180, 2},                        // 1.5
        {3, 150, 4},                        // 3.75
        {1, 150, 1},                        // 1.25
        {640, 90, 480},    {1280, 240, 2560},
    };
    for (const Case& c : cases)
        EXPECT_EQ(devicePixels(c.logical, c.scale120), c.device)
            << c.logical << " at " << c.scale120;
}

TEST(FractionalScale, ThePointersArrowIsDrawnAtTheWholeScaleAbove) {
    struct Case {
        int scale120, whole;
    } const cases[] = {{90, 1}, {120, 1}, {121, 2}, {150, 2}, {180, 2}, {240, 2}, {241, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(wholeScaleAbove(c.scale120), c.whole) << c.scale120;
}

TEST(FractionalScale, FirstWindowFitsTheOutputsLogicalSize) {
    struct Case {
        int modeWidth, modeHeight, outputScale, scale120, windowScale;
    } const cases[] = {
        // 1920 x 1440 logical at 1.25 and 1.5, told as whole scale 2: the whole scale alone
        // takes it for 1200 x 900 and 1440 x 1080.
        {2400, 1800, 2, 150, 2},
        {2880, 2160, 2, 180, 2},
        {2400, 1800, 2, 0, 1},
        // Before the window is placed KWin tells 1, which the whole scale 2 contradicts.
        {2400, 1800, 2, 120, 1},
        {3840, 2160, 1, 0, 4},
        {3840, 2160, 2, 0, 2},
        {3840, 2160, 2, 180, 2}, // 2560 x 1440
        {1920, 1080, 1, 120, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstWindowScaleOn(c.modeWidth, c.modeHeight, c.outputScale, c.scale120),
                  c.windowScale)
            << c.modeWidth << " x " << c.modeHeight << " at " << c.outputScale << ", "
            << c.scale120;
}

TEST(FractionalScale, DamageGrowsToWholeLogicalPixelsWithinTheBuffer) {
    struct Case {
        PixelRect rect;
        int scale120, bufferWidth, bufferHeight;
        PixelRect expected;
    } const cases[] = {
        // 1.5: three device pixels are two logical ones; a 3x picture's squares are whole.
        {{1197, 105, 3, 3}, 180, 1920, 1440, {1197, 105, 3, 3}},
        {{1196, 104, 2, 2}, 180, 1920, 1440, {1194, 102, 6, 6}},
        // 1.25: five device pixels are four logical ones.
        {{162, 122, 2, 2}, 150, 1600, 1200, {160, 120, 5, 5}},
        {{1596, 1198, 4, 2}, 150, 1598, 1200, {1595, 1195, 3, 5}},
        // A whole scale of 2 wants even edges; 1 leaves everything as it is.
        {{3, 5, 4, 4}, 240, 800, 600, {2, 4, 6, 6}},
        {{3, 5, 4, 4}, 120, 800, 600, {3, 5, 4, 4}},
        // A picture larger than the buffer: what lies outside is cut off, or nothing is left.
        {{-7, -3, 12, 10}, 150, 800, 600, {0, 0, 5, 10}},
        {{-20, 10, 10, 10}, 150, 800, 600, {0, 10, 0, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(onWholeLogicalPixels(c.rect, c.scale120, c.bufferWidth, c.bufferHeight),
                  c.expected)
            << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height << " at "
            << c.scale120;

    // Over every scale from 0.5 to 3 and many rectangles: the damage covers the rectangle, its
    // edges fall on whole logical pixels (or the buffer's edge), and it grows by less than one
    // period of device pixels on each side.
    for (int scale120 = 60; scale120 <= 360; ++scale120) {
        const int period = scale120 / std::gcd(scale120, 120);
        const int width = devicePixels(1280, scale120), height = devicePixels(960, scale120);
        for (int x = 0; x < 40; x += 3)
            for (int w = 1; w < 30; w += 4) {
                const PixelRect r{x, x / 2, w, w + 1};
                const PixelRect d = onWholeLogicalPixels(r, scale120, width, height);
                ASSERT_LE(d.x, r.x);
                ASSERT_LE(d.y, r.y);
                ASSERT_GE(d.x + d.width, r.x + r.width);
                ASSERT_GE(d.y + d.height, r.y + r.height);
                ASSERT_GT(d.x, r.x - period);
                ASSERT_LT(d.x + d.width, r.x + r.width + period);
                for (const int edge : {d.x, d.x + d.width, d.y, d.y + d.height})
                    ASSERT_EQ(edge * 120 % scale120, 0) << edge << " at " << scale120;
            }
    }
}

} // namespace
} // namespace wormfall
