/*
 * Checks that the pixels differing between a screen and the last frame kept of it are found and
 * listed as rectangles. Drawing writes a pixel and marks its tile, finding compares marked or all
 * tiles with the kept copy, and accepting brings that copy up to date. The fixture runs these
 * steps in order as one frame, while some tests call finding alone to see the state before
 * accepting.
 */
#include "platform/present/changes.h"
#include "screen/touchedTiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace wormfall {
namespace {

// Only the first changedCount entries belong to the latest search, so whatever lies behind them
// stays out of the comparison.
std::vector<PixelRect> listed(const LastFrame& last) {
    return {last.changed.begin(), last.changed.begin() + last.changedCount};
}

// A screen whose drawing marks its tiles, as the pixel services do, and the last frame taken of it.
struct Fixture {
    std::unique_ptr<LastFrame> last = std::make_unique<LastFrame>();
    std::unique_ptr<Screen> screen = std::make_unique<Screen>();
    // With mark false the pixel changes but its tile is not marked, which lets a test tell a
    // search by marks from one over every tile.
    void set(int x, int y, int colour, bool mark = true) {
        screen->pixels[static_cast<std::size_t>(y * screenWidth + x)] =
            static_cast<std::uint8_t>(colour);
        if (mark) markInside(*screen, x, y, x, y);
    }
    const std::uint8_t* pixels() const { return screen->pixels.data(); }
    // What a backend does with a frame: the marked changes listed, the copy brought up to date.
    int take() {
        // Finding must come before accepting: once the copy equals the screen there is no
        // difference left to list. Clearing the marks last leaves the next frame with only its
        // own.
        const int count = findChanges(*last, pixels(), screen->touchedTiles);
        acceptChanges(*last, pixels());
        clearMarks(*screen);
        return count;
    }
};

TEST(Changes, NothingChangedListsNothing) {
    Fixture f;
    EXPECT_EQ(f.take(), 0);
    f.set(100, 50, 4);
    f.take();
    EXPECT_EQ(f.take(), 0); // the copy is up to date now
    f.set(100, 50, 4);      // written again, the same colour: marked but unchanged
    EXPECT_EQ(f.take(), 0);
}

TEST(Changes, ChangedPixelsGiveTightBoxesAndNeighbouringTilesJoin) {
    struct Case {
        const char* name;
        std::vector<Point> points;
        std::vector<PixelRect> rects;
    };
    static_assert(tileWidth == 16 && tileHeight == 8, "the cases below are for 16 x 8 tiles");
    // Boxes include their outermost changed pixels: across three tiles, columns 14 to 40 give
    // width 27 and rows 0 to 7 height 8. In the gap case both points lie in band 2, but tile
    // column 1 between them is unchanged, so two boxes remain.
    const std::vector<Case> cases{
        {"one pixel", {{100, 50}}, {{100, 50, 1, 1}}},
        {"the last pixel", {{639, 479}}, {{639, 479, 1, 1}}},
        {"the first pixel", {{0, 0}}, {{0, 0, 1, 1}}},
        {"two pixels of one tile give their box", {{9, 6}, {3, 1}}, {{3, 1, 7, 6}}},
        {"both halves of a tile's row", {{7, 2}, {8, 2}}, {{7, 2, 2, 1}}},
        {"neighbouring tiles are one box", {{15, 3}, {16, 7}}, {{15, 3, 2, 5}}},
        {"across three tiles", {{14, 0}, {20, 4}, {40, 7}}, {{14, 0, 27, 8}}},
        {"a gap makes two", {{5, 16}, {40, 23}}, {{5, 16, 1, 1}, {40, 23, 1, 1}}},
        {"bands are listed top down", {{300, 200}, {300, 17}}, {{300, 17, 1, 1}, {300, 200, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        for (Point p : c.points)
            f.set(p.x, p.y, 15);
        EXPECT_EQ(f.take(), static_cast<int>(c.rects.size()));
        EXPECT_EQ(listed(*f.last), c.rects);
    }
}

TEST(Changes, OnlyMarkedTilesAreLookedAtUnlessAllAre) {
    Fixture f;
    f.set(200, 100, 9, false);
    f.set(400, 300, 2);
    // Nothing is accepted here, so both pixels still differ for the full search below, whose list
    // replaces this one.
    EXPECT_EQ(findChanges(*f.last, f.pixels(), f.screen->touchedTiles), 1);
    EXPECT_EQ(listed(*f.last), (std::vector<PixelRect>{{400, 300, 1, 1}}));
    EXPECT_EQ(findAllChanges(*f.last, f.pixels()), 2);
    EXPECT_EQ(listed(*f.last), (std::vector<PixelRect>{{200, 100, 1, 1}, {400, 300, 1, 1}}));
}

TEST(Changes, FindingLeavesTheCopyUntilAccepted) {
    Fixture f;
    f.set(200, 100, 9);
    EXPECT_EQ(f.last->pixels[100 * screenWidth + 200], 0);
    EXPECT_EQ(findAllChanges(*f.last, f.pixels()), 1);
    EXPECT_EQ(findAllChanges(*f.last, f.pixels()), 1);
    acceptChanges(*f.last, f.pixels());
    EXPECT_EQ(f.last->pixels[100 * screenWidth + 200], 9);
    EXPECT_EQ(findAllChanges(*f.last, f.pixels()), 0);
}

TEST(Changes, EveryOtherTileChangedFillsTheList) {
    Fixture f;
    for (int band = 0; band < tileRows; ++band)
        for (int column = 0; column < tileColumns; column += 2)
            f.set(column * tileWidth + tileWidth / 2, band * tileHeight + tileHeight / 2, 3);
    // Neighbouring changed tiles join, so a band holds the most boxes when every second tile
    // changes: 20 in each of 60 bands, 1200 in all.
    EXPECT_EQ(f.take(), maxChangedRects);
    // The direct fill sets no marks, so the whole screen must be marked as well. Colour 1 differs
    // from the 3s and 0s already there, so every pixel changes.
    f.screen->pixels.fill(1);
    markWholeScreen(*f.screen);
    EXPECT_EQ(f.take(), tileRows); // everything changed: one full-width box per band
    EXPECT_EQ(listed(*f.last).back(),
              (PixelRect{0, screenHeight - tileHeight, screenWidth, tileHeight}));
}

// Over many frames of scattered changes and undone changes, the marked tiles give what comparing
// every tile gives, the copy follows the screen, and every pixel that differed from the copy
// lies in a listed rectangle.
TEST(Changes, CopyFollowsTheScreenAndCoversEveryChange) {
    Fixture f;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, screenWidth - 1), y(0, screenHeight - 1), c(0, 15);
    for (int frame = 0; frame < 200; ++frame) {
        const std::vector<std::uint8_t> before(f.last->pixels.begin(), f.last->pixels.end());
        for (int i = 0; i < 60; ++i)
            f.set(x(random), y(random), c(random));
        // This search accepts nothing, so take compares against the same copy. Its list is saved
        // first because take writes a new one.
        findAllChanges(*f.last, f.pixels());
        const std::vector<PixelRect> everyTile = listed(*f.last);
        const int count = f.take();
        ASSERT_EQ(listed(*f.last), everyTile) << "frame " << frame;
        ASSERT_TRUE(
            std::equal(f.screen->pixels.begin(), f.screen->pixels.end(), f.last->pixels.begin()));
        for (int py = 0; py < screenHeight; ++py)
            for (int px = 0; px < screenWidth; ++px) {
                const auto at = static_cast<std::size_t>(py * screenWidth + px);
                if (before[at] == f.screen->pixels[at]) continue;
                bool covered = false;
                for (int r = 0; r < count; ++r) {
                    const PixelRect& rect = f.last->changed[static_cast<std::size_t>(r)];
                    covered |= px >= rect.x && px < rect.x + rect.width && py >= rect.y &&
                               py < rect.y + rect.height;
                }
                ASSERT_TRUE(covered) << px << "," << py << " in frame " << frame;
            }
    }
}

} // namespace
} // namespace wormfall
