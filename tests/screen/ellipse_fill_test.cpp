// Ellipse outlines and flood fill on the in-memory screen: the outline's pixels and extents,
// the aspect's rounding, clipping at the edges, and the fill's connectivity, border and seed
// rules, a fill of the whole screen and a fill that runs out of working space.
#include "screen/Draw.h"
#include "screen/FillWork.h"
#include "support/refusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace wormfall {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

PixelSet pixelsOf(const Screen& screen, int colour) {
    PixelSet found;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (pixelAt(screen, x, y) == colour) found.insert({x, y});
    return found;
}

std::size_t countOf(const Screen& screen, int colour) {
    return static_cast<std::size_t>(std::count(screen.pixels.begin(), screen.pixels.end(), colour));
}

void setPixel(Screen& screen, int x, int y, int colour) {
    screen.pixels[static_cast<std::size_t>(y * screenWidth + x)] =
        static_cast<std::uint8_t>(colour);
}

void frame(Screen& screen, int left, int top, int right, int bottom, int colour) {
    for (int x = left; x <= right; ++x) {
        setPixel(screen, x, top, colour);
        setPixel(screen, x, bottom, colour);
    }
    for (int y = top; y <= bottom; ++y) {
        setPixel(screen, left, y, colour);
        setPixel(screen, right, y, colour);
    }
}

struct Extent {
    int left, top, right, bottom;
};

Extent extentOf(const PixelSet& pixels) {
    Extent e{screenWidth, screenHeight, -1, -1};
    for (auto [x, y] : pixels) {
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
    }
    return e;
}

TEST(Ellipse, RadiusTwoWithoutAspectIsExactlyTwelvePixelsAndRoundsTiesToEven) {
    auto screen = std::make_unique<Screen>();
    // 100.5 and 99.5 both round to 100, the radius 2.5 to 2.
    drawEllipse(*screen, 100.5f, 99.5f, 2.5f, 9);
    const PixelSet expected = {{102, 100}, {98, 100}, {100, 102}, {100, 98}, {102, 101}, {102, 99},
                               {98, 101},  {98, 99},  {101, 102}, {101, 98}, {99, 102},  {99, 98}};
    EXPECT_EQ(pixelsOf(*screen, 9), expected);
    EXPECT_EQ(countOf(*screen, 0), screenWidth * screenHeight - 12u);
    EXPECT_EQ(screen->graphicsCursor, (Point{100, 100}));
}

TEST(Ellipse, AspectAboveOneNarrowsTheHorizontalAxis) {
    auto screen = std::make_unique<Screen>();
    drawEllipse(*screen, 100.0f, 100.0f, 10.0f, 15, 1.3f);
    const Extent head = extentOf(pixelsOf(*screen, 15));
    EXPECT_EQ(head.top, 90);
    EXPECT_EQ(head.bottom, 110);
    EXPECT_EQ(head.left, 92);
    EXPECT_EQ(head.right, 108);
    EXPECT_EQ(screen->graphicsCursor, (Point{100, 100}));

    // A large radius shows the scale itself: 1 / 1.3 gives a = 197 and s(200) = 154, where 196
    // would give 153 and 198 would give 155.
    auto wide = std::make_unique<Screen>();
    drawEllipse(*wide, 320.0f, 240.0f, 200.0f, 15, 1.3f);
    const Extent big = extentOf(pixelsOf(*wide, 15));
    EXPECT_EQ(big.left, 320 - 154);
    EXPECT_EQ(big.right, 320 + 154);
    EXPECT_EQ(big.top, 40);
    EXPECT_EQ(big.bottom, 440);
}

TEST(Ellipse, AspectBelowOneScalesTheVerticalAxisWithTiesToEven) {
    // 256 x 385/512 = 192.5 is a tie and gives a = 192, so s(200) = 150 (193 would give 151).
    auto screen = std::make_unique<Screen>();
    drawEllipse(*screen, 320.0f, 240.0f, 200.0f, 3, 385.0f / 512.0f);
    const Extent e = extentOf(pixelsOf(*screen, 3));
    EXPECT_EQ(e.left, 120);
    EXPECT_EQ(e.right, 520);
    EXPECT_EQ(e.top, 240 - 150);
    EXPECT_EQ(e.bottom, 240 + 150);
}

TEST(Ellipse, AnAspectDoesNotCarryOverToTheNextCall) {
    auto screen = std::make_unique<Screen>();
    drawEllipse(*screen, 100.0f, 100.0f, 10.0f, 4, 1.3f);
    drawEllipse(*screen, 300.0f, 300.0f, 10.0f, 5);
    const Extent circle = extentOf(pixelsOf(*screen, 5));
    EXPECT_EQ(circle.left, 290);
    EXPECT_EQ(circle.right, 310);
    EXPECT_EQ(circle.top, 290);
    EXPECT_EQ(circle.bottom, 310);
}

TEST(Ellipse, PointsOffTheScreenAreSkippedWithoutWrapping) {
    auto screen = std::make_unique<Screen>();
    drawEllipse(*screen, 0.0f, 100.0f, 2.0f, 7);
    const PixelSet expected = {{2, 100}, {0, 98}, {0, 102}, {2, 99}, {2, 101}, {1, 98}, {1, 102}};
    EXPECT_EQ(pixelsOf(*screen, 7), expected);

    auto corner = std::make_unique<Screen>();
    drawEllipse(*corner, 639.0f, 479.0f, 1.0f, 7);
    EXPECT_EQ(pixelsOf(*corner, 7), (PixelSet{{638, 479}, {639, 478}}));
    EXPECT_EQ(corner->graphicsCursor, (Point{639, 479}));
}

TEST(Fill, SpreadsOnlyThroughSidesNeverThroughCorners) {
    // A diagonal of border pixels from (0, 0) to (479, 479) is closed for a 4-connected fill.
    for (const int border : {15, 4}) {
        auto screen = std::make_unique<Screen>();
        for (int i = 0; i < screenHeight; ++i)
            setPixel(*screen, i, i, border);
        if (border == 15)
            floodFill(*screen, 300.0f, 10.0f, 15);
        else
            floodFill(*screen, 300.0f, 10.0f, 2, 4);
        const int paint = border == 15 ? 15 : 2;
        // Above the diagonal: 639 - y pixels in row y; below it: y pixels.
        const std::size_t above = 480u * 639u - 479u * 480u / 2u;
        const std::size_t below = 479u * 480u / 2u;
        EXPECT_EQ(countOf(*screen, 0), below) << "border " << border;
        EXPECT_EQ(countOf(*screen, paint), above + (paint == border ? 480u : 0u))
            << "border " << border;
        EXPECT_EQ(pixelAt(*screen, 0, 479), 0);
        EXPECT_EQ(pixelAt(*screen, 639, 0), paint);
        EXPECT_EQ(screen->graphicsCursor, (Point{300, 10}));
    }
}

TEST(Fill, ABorderOtherThanThePaintStopsTheFillAndNothingElseDoes) {
    auto screen = std::make_unique<Screen>();
    frame(*screen, 50, 50, 150, 150, 4);
    frame(*screen, 70, 70, 130, 130, 2); // already the paint colour: passed through
    setPixel(*screen, 100, 100, 9);
    // Seeded on a pixel that already has the paint colour.
    floodFill(*screen, 70.0f, 70.0f, 2, 4);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const bool inside = x > 50 && x < 150 && y > 50 && y < 150;
            const bool ring = !inside && x >= 50 && x <= 150 && y >= 50 && y <= 150;
            ASSERT_EQ(pixelAt(*screen, x, y), inside ? 2 : ring ? 4 : 0) << x << "," << y;
        }

    // Painting a black screen black with another border still ends, the whole screen reached.
    auto black = std::make_unique<Screen>();
    floodFill(*black, 5.0f, 5.0f, 0, 15);
    EXPECT_EQ(countOf(*black, 0), static_cast<std::size_t>(screenWidth * screenHeight));
}

TEST(Fill, SeedOffTheScreenOrOnTheBorderPaintsNothing) {
    struct Case {
        float x, y;
        int paint, border;
        Point cursor;
    };
    const Case cases[] = {
        {-1.0f, 5.0f, 3, 3, {-1, 5}},   {640.0f, 5.0f, 3, 3, {640, 5}},
        {5.0f, 480.0f, 3, 3, {5, 480}}, {20.5f, 10.5f, 3, 3, {20, 10}}, // on the frame, 3
        {30.0f, 30.0f, 6, 3, {30, 30}},                                 // on the frame, border 3
    };
    for (const Case& c : cases) {
        auto screen = std::make_unique<Screen>();
        frame(*screen, 10, 10, 30, 30, 3);
        const auto before = screen->pixels;
        floodFill(*screen, c.x, c.y, c.paint, c.border);
        EXPECT_TRUE(screen->pixels == before) << c.x << "," << c.y;
        EXPECT_EQ(screen->graphicsCursor, c.cursor) << c.x << "," << c.y;
    }
}

TEST(Fill, FillsTheWholeScreenAndTheWorstCombOfRuns) {
    auto screen = std::make_unique<Screen>();
    floodFill(*screen, 639.0f, 479.0f, 9);
    EXPECT_EQ(countOf(*screen, 9), static_cast<std::size_t>(screenWidth * screenHeight));

    // Border in every odd column below row 0: 320 runs in each row, all joined through row 0,
    // as many runs as one screen can hold.
    auto comb = std::make_unique<Screen>();
    for (int y = 1; y < screenHeight; ++y)
        for (int x = 1; x < screenWidth; x += 2)
            setPixel(*comb, x, y, 12);
    floodFill(*comb, 0.0f, 479.0f, 12);
    EXPECT_EQ(countOf(*comb, 0), 0u);
    EXPECT_EQ(countOf(*comb, 12), static_cast<std::size_t>(screenWidth * screenHeight));
}

TEST(Fill, RunsOutOfMemoryWhenItsWorkingSpaceIsTooSmall) {
    auto comb = std::make_unique<Screen>();
    for (int y = 1; y < screenHeight; ++y)
        for (int x = 1; x < screenWidth; x += 2)
            setPixel(*comb, x, y, 12);
    std::vector<FillSpan> work(8);
    const auto failure = refusalOf([&] { floodFillUsing(*comb, 0.0f, 0.0f, 12, 12, work); });
    ASSERT_TRUE(failure) << "the fill fitted into 8 runs";
    EXPECT_EQ(failure->message, "Out of memory");
    EXPECT_EQ(failure->where, "floodFill");

    // The same space is plenty for a plain rectangle: one run per row at most on the stack.
    auto box = std::make_unique<Screen>();
    frame(*box, 10, 10, 300, 200, 12);
    floodFillUsing(*box, 100.0f, 100.0f, 12, 12, work);
    EXPECT_EQ(countOf(*box, 12), 291u * 191u);
}

} // namespace
} // namespace wormfall
