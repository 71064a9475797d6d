/*
 * Exercises the search for what must be redrawn after a frame. A ShownPicture holds a copy of the
 * screen as last accepted; findChanges lists the tiles that differ from it as merged rectangles,
 * acceptChanges brings the copy up to date, and takeChanges does both and returns the number of
 * rectangles. A fixture pairs such a copy with a screen that the tests draw on.
 */
#include "platform/present/changes.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace wormfall {
namespace {

// Entries from changedCount on are left out, as they are no part of the latest list.
std::vector<PixelRect> listed(const ShownPicture& shown) {
    return {shown.changed.begin(), shown.changed.begin() + shown.changedCount};
}

// Screen and copy both start as all zeros, so a new fixture has no changes to report.
struct Fixture {
    std::unique_ptr<ShownPicture> shown = std::make_unique<ShownPicture>();
    std::vector<std::uint8_t> screen = std::vector<std::uint8_t>(screenWidth * screenHeight);
    // There is no bounds check: x and y must lie on the screen.
    void set(int x, int y, int colour) {
        screen[static_cast<std::size_t>(y * screenWidth + x)] = static_cast<std::uint8_t>(colour);
    }
    int take() { return takeChanges(*shown, screen.data()); }
};

TEST(Changes, NothingChangedListsNothing) {
    Fixture f;
    EXPECT_EQ(f.take(), 0);
    f.set(100, 50, 4);
    f.take();
    EXPECT_EQ(f.take(), 0); // the copy is up to date now
}

TEST(Changes, ChangedPixelsGiveTheirTilesAndNeighboursMerge) {
    struct Case {
        const char* name;
        std::vector<Point> points;
        std::vector<PixelRect> rects;
    };
    static_assert(tileWidth == 16 && tileHeight == 8, "the cases below are for 16 x 8 tiles");
    // A pixel's rectangle comes from rounding down to its tile: (100, 50) lies in column 100 / 16
    // = 6 and band 50 / 8 = 6, hence x 96 and y 48.
    const std::vector<Case> cases{
        {"one pixel", {{100, 50}}, {{96, 48, 16, 8}}},
        {"the last pixel", {{639, 479}}, {{624, 472, 16, 8}}},
        {"the first pixel", {{0, 0}}, {{0, 0, 16, 8}}},
        {"two neighbouring tiles are one run", {{15, 3}, {16, 3}}, {{0, 0, 32, 8}}},
        {"a gap makes two runs", {{5, 16}, {40, 23}}, {{0, 16, 16, 8}, {32, 16, 16, 8}}},
        {"bands are listed top down",
         {{300, 200}, {300, 17}},
         {{288, 16, 16, 8}, {288, 200, 16, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        for (Point p : c.points)
            f.set(p.x, p.y, 15);
        EXPECT_EQ(f.take(), static_cast<int>(c.rects.size()));
        EXPECT_EQ(listed(*f.shown), c.rects);
    }
}

TEST(Changes, FindingLeavesTheCopyUntilAccepted) {
    Fixture f;
    f.set(200, 100, 9);
    EXPECT_EQ(f.shown->pixels[100 * screenWidth + 200], 0);
    EXPECT_EQ(findChanges(*f.shown, f.screen.data()), 1);
    EXPECT_EQ(findChanges(*f.shown, f.screen.data()), 1);
    acceptChanges(*f.shown, f.screen.data());
    EXPECT_EQ(f.shown->pixels[100 * screenWidth + 200], 9);
    EXPECT_EQ(findChanges(*f.shown, f.screen.data()), 0);
}

// Adjacent tiles merge, so alternate tiles give the longest possible list: 20 runs in each of 60
// bands, 1200 in all, which the fixed array must hold.
TEST(Changes, EveryOtherTileChangedFillsTheList) {
    Fixture f;
    for (int band = 0; band < tileRows; ++band)
        for (int column = 0; column < tileColumns; column += 2)
            f.set(column * tileWidth + tileWidth / 2, band * tileHeight + tileHeight / 2, 3);
    EXPECT_EQ(f.take(), maxChangedRects);
    for (int y = 0; y < screenHeight; ++y)
        f.screen.assign(f.screen.size(), 1);
    // The copy holds only 0 and 3 by now, so a screen of ones differs from it in each tile.
    EXPECT_EQ(f.take(), tileRows); // everything changed: one full-width run per band
    EXPECT_EQ(listed(*f.shown).back(),
              (PixelRect{0, screenHeight - tileHeight, screenWidth, tileHeight}));
}

// Over many frames of scattered changes and undone changes, the copy follows the screen and
// every pixel that differed from the copy lies in a listed rectangle.
TEST(Changes, CopyFollowsTheScreenAndCoversEveryChange) {
    Fixture f;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, screenWidth - 1), y(0, screenHeight - 1), c(0, 15);
    for (int frame = 0; frame < 200; ++frame) {
        // Saved before take() overwrites the copy, since only the old copy tells which pixels
        // needed a rectangle.
        const std::vector<std::uint8_t> before(f.shown->pixels.begin(), f.shown->pixels.end());
        for (int i = 0; i < 60; ++i)
            f.set(x(random), y(random), c(random));
        const int count = f.take();
        ASSERT_TRUE(std::equal(f.screen.begin(), f.screen.end(), f.shown->pixels.begin()));
        for (int py = 0; py < screenHeight; ++py)
            for (int px = 0; px < screenWidth; ++px) {
                const auto at = static_cast<std::size_t>(py * screenWidth + px);
                // A pixel redrawn in its old colour, or changed and set back within the frame,
                // needs no cover.
                if (before[at] == f.screen[at]) continue;
                bool covered = false;
                for (int r = 0; r < count; ++r) {
                    const PixelRect& rect = f.shown->changed[static_cast<std::size_t>(r)];
                    covered |= px >= rect.x && px < rect.x + rect.width && py >= rect.y &&
                               py < rect.y + rect.height;
                }
                ASSERT_TRUE(covered) << px << "," << py << " in frame " << frame;
            }
    }
}

} // namespace
} // namespace wormfall
