/*
 * Checks the conversion of 16-colour screen pixels into 32-bit destination pixels, along with the
 * placement, window scale and palette that go with it. Most conversion tests fill a destination
 * with a value no colour has, let fitPicture place the picture, convert an area, and then compare
 * every destination pixel with the screen pixel it should show. Whatever still holds the fill
 * value was not written, so stray writes show as well as wrong colours.
 */
#include "platform/present/convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "destinationColours.h"
#include "platform/present/palette.h"

namespace wormfall {
namespace {

// Pixels next to each other differ, so a picture shifted by one column or row does not match: (17,
// 9) gives 149 % 16 = 5, (18, 9) gives 12 and (17, 10) gives 8.
std::vector<std::uint8_t> patternedScreen() {
    std::vector<std::uint8_t> pixels(screenWidth * screenHeight);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            pixels[static_cast<std::size_t>(y * screenWidth + x)] =
                static_cast<std::uint8_t>((x * 7 + y * 3 + x / 5) % 16);
    return pixels;
}

// A destination with padding at the end of each row, so a wrong pitch shows.
struct Destination {
    int width, height, pitchPixels;
    std::vector<std::uint32_t> pixels;
    // The vector's size uses pitchPixels, which is already set because members are initialised in
    // the order they are declared.
    Destination(int w, int h)
        : width(w), height(h), pitchPixels(w + 3),
          pixels(static_cast<std::size_t>(pitchPixels * h), untouched) {}
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * pitchPixels + x)];
    }
    int pitchBytes() const { return pitchPixels * 4; }
};

// Every destination pixel is the colour of the screen pixel it shows, or untouched where it
// shows none (the border, the padding, screen pixels outside `area`).
void expectPicture(const Destination& dest, const std::vector<std::uint8_t>& screen,
                   const std::array<std::uint32_t, 16>& colours, Placement p, PixelRect area) {
    int wrong = 0;
    for (int y = 0; y < dest.height; ++y)
        for (int x = 0; x < dest.pitchPixels; ++x) {
            // Division rounds towards zero, so without the test for a negative offset the border
            // would count as screen column 0: with origin 5 and scale 2, x = 4 would give -1 / 2 =
            // 0.
            const int sx = x - p.originX >= 0 ? (x - p.originX) / p.scale : -1;
            const int sy = y - p.originY >= 0 ? (y - p.originY) / p.scale : -1;
            // The width test keeps the padding out: in a 600 pixel wide destination with origin
            // -20, x = 600 would otherwise map to screen column 620.
            const bool shown = x < dest.width && sx >= area.x && sx < area.x + area.width &&
                               sy >= area.y && sy < area.y + area.height;
            const std::uint32_t want =
                shown ? colours[screen[static_cast<std::size_t>(sy * screenWidth + sx)]]
                      : untouched;
            // The counter rises only on a mismatch, and only the first five are reported one by
            // one; the rest still count in the check below.
            if (dest.pixels[static_cast<std::size_t>(y * dest.pitchPixels + x)] != want &&
                ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(Convert, WholeScreenAtEachScaleWithBorder) {
    const auto screen = patternedScreen();
    const auto colours = distinctColours();
    for (int scale : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(scale);
        Destination dest(screenWidth * scale + 11, screenHeight * scale + 6);
        const Placement p = fitPicture(dest.width, dest.height);
        // The 11 spare columns and 6 spare rows are halved, rounding down, into the origin (5, 3)
        // at every scale.
        ASSERT_EQ(p, (Placement{scale, 5, 3}));
        const PixelRect whole{0, 0, screenWidth, screenHeight};
        const PixelRect done = convertArea(screen.data(), whole, colours, dest.pixels.data(),
                                           dest.pitchBytes(), dest.width, dest.height, p);
        EXPECT_EQ(done, (PixelRect{5, 3, screenWidth * scale, screenHeight * scale}));
        expectPicture(dest, screen, colours, p, whole);
    }
}

TEST(Convert, OnlyTheAreaIsWritten) {
    const auto screen = patternedScreen();
    const auto colours = distinctColours();
    Destination dest(1300, 970);
    const Placement p = fitPicture(dest.width, dest.height);
    const PixelRect area{608, 464, 32, 16}; // the bottom right tile
    const PixelRect done = convertArea(screen.data(), area, colours, dest.pixels.data(),
                                       dest.pitchBytes(), dest.width, dest.height, p);
    // The returned rectangle is in destination pixels: the area starts at 10 + 1216 = 1226 across
    // and 5 + 928 = 933 down, and its size doubles.
    EXPECT_EQ(done, (PixelRect{10 + 608 * 2, 5 + 464 * 2, 64, 32}));
    expectPicture(dest, screen, colours, p, area);
}

// Given what the destination shows, only the runs of eight pixels that differ from it are
// written: here three runs, since (17, 9) and (18, 9) share one.
TEST(Convert, WithTheShownCopyOnlyDifferingRunsAreWritten) {
    const auto screen = patternedScreen();
    const auto colours = distinctColours();
    std::vector<std::uint8_t> held = screen;
    // Flipping the lowest bit below makes each of these differ for certain while staying within 0
    // to 15.
    const std::vector<Point> changed{{0, 0}, {17, 9}, {18, 9}, {639, 479}};
    for (Point p : changed)
        held[static_cast<std::size_t>(p.y * screenWidth + p.x)] ^= 1;
    for (int scale : {1, 2, 5}) {
        SCOPED_TRACE(scale);
        Destination dest(screenWidth * scale, screenHeight * scale);
        const Placement p = fitPicture(dest.width, dest.height);
        convertArea(screen.data(), {0, 0, screenWidth, screenHeight}, colours, dest.pixels.data(),
                    dest.pitchBytes(), dest.width, dest.height, p, held.data());
        int written = 0;
        for (std::uint32_t pixel : dest.pixels)
            written += pixel != untouched;
        // Each screen pixel of a run becomes a scale x scale block, so at scale 5 the three runs
        // write 24 * 25 = 600 pixels.
        EXPECT_EQ(written, 3 * 8 * scale * scale);
        for (int x = 16; x < 24; ++x) // a whole run, each pixel in its own colour
            EXPECT_EQ(dest.at(x * scale, 9 * scale),
                      colours[screen[static_cast<std::size_t>(9 * screenWidth + x)]]);
        EXPECT_EQ(dest.at(24 * scale, 9 * scale), untouched);
        // The last pixel of each block is looked at here, where the run above was checked at the
        // first, so a block filled only in part would fail.
        for (Point c : changed)
            EXPECT_EQ(dest.at(c.x * scale + scale - 1, c.y * scale + scale - 1),
                      colours[screen[static_cast<std::size_t>(c.y * screenWidth + c.x)]]);
    }
}

TEST(Convert, ASmallDestinationShowsThePartThatFits) {
    const auto screen = patternedScreen();
    const auto colours = distinctColours();
    Destination dest(600, 451);
    const Placement p = fitPicture(dest.width, dest.height);
    // The scale does not go below 1, so the origin turns negative: -40 / 2 = -20, and -29 / 2
    // rounds towards zero to -14. Column 0 of the destination then shows screen column 20.
    EXPECT_EQ(p, (Placement{1, -20, -14}));
    const PixelRect done =
        convertArea(screen.data(), {0, 0, screenWidth, screenHeight}, colours, dest.pixels.data(),
                    dest.pitchBytes(), dest.width, dest.height, p);
    EXPECT_EQ(done, (PixelRect{0, 0, 600, 451}));
    expectPicture(dest, screen, colours, p, {0, 0, screenWidth, screenHeight});
    // An area wholly outside writes nothing.
    Destination other(600, 451);
    EXPECT_EQ(convertArea(screen.data(), {0, 0, 16, 8}, colours, other.pixels.data(),
                          other.pitchBytes(), other.width, other.height, p),
              PixelRect{});
    // With an empty area no pixel counts as shown, so the whole destination must still be
    // untouched.
    expectPicture(other, screen, colours, p, {});
}

TEST(Convert, PlacementOfTheFirstWindowAndOfAnyWindow) {
    struct Case {
        int usableWidth, usableHeight, scale;
    };
    // Room is left in the height for a title bar and panels.
    for (const Case& c :
         {Case{1280, 1024, 2}, Case{1920, 1080, 2}, Case{1366, 768, 1}, Case{2560, 1440, 2},
          Case{3840, 2160, 4}, Case{800, 600, 1}, Case{1280, 1000, 1}, Case{640, 400, 1}}) {
        SCOPED_TRACE(std::to_string(c.usableWidth) + "x" + std::to_string(c.usableHeight));
        // Scale 2 needs 960 rows: 1000 leaves too little spare height, 1024 enough. The width may
        // fit exactly, as 1280 does, and a screen too small even for 480 rows still gets scale 1.
        EXPECT_EQ(firstWindowScale(c.usableWidth, c.usableHeight), c.scale);
    }
    EXPECT_EQ(fitPicture(640, 480), (Placement{1, 0, 0}));
    EXPECT_EQ(fitPicture(1280, 960), (Placement{2, 0, 0}));
    EXPECT_EQ(fitPicture(1279, 960), (Placement{1, 319, 240}));
    // The tighter direction decides: 2000 columns would hold scale 3, but 960 rows allow only 2.
    EXPECT_EQ(fitPicture(2000, 960), (Placement{2, 360, 0})); // black bars left and right
}

TEST(Palette, StandardVgaColoursAt8Bits) {
    EXPECT_EQ(vgaPalette[0], (VgaColour{0, 0, 0}));
    EXPECT_EQ(vgaPalette[1], (VgaColour{0, 0, 170}));
    EXPECT_EQ(vgaPalette[3], (VgaColour{0, 170, 170}));
    EXPECT_EQ(vgaPalette[4], (VgaColour{170, 0, 0}));
    EXPECT_EQ(vgaPalette[5], (VgaColour{170, 0, 170}));
    EXPECT_EQ(vgaPalette[6], (VgaColour{170, 85, 0})); // brown, not dark yellow
    EXPECT_EQ(vgaPalette[7], (VgaColour{170, 170, 170}));
    EXPECT_EQ(vgaPalette[8], (VgaColour{85, 85, 85}));
    // Bits 0, 1 and 2 of the index add 170 to blue, green and red, and bit 3 adds 85 to all three:
    // 12 is 8 + 4, hence 255, 85, 85. Index 6 is the exception, its green being 85.
    EXPECT_EQ(vgaPalette[12], (VgaColour{255, 85, 85}));
    EXPECT_EQ(vgaPalette[14], (VgaColour{255, 255, 85}));
    EXPECT_EQ(vgaPalette[15], (VgaColour{255, 255, 255}));
}

} // namespace
} // namespace wormfall
