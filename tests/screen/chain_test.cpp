// A chain's erase and draw in one call: the same pixels and cursor as its drawLine calls one by
// one, on and off the screen, for short and long segments and for any colour.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "screen/Draw.h"
#include "screen/chain.h"
#include "support/refusal.h"

namespace wormfall {
namespace {

// The chains' drawLine calls, in the order eraseAndDrawChain promises.
void drawOneByOne(Screen& screen, Point erasedFrom, Point drawnFrom,
                  const std::vector<Point>& erased, const std::vector<Point>& drawn, int colour) {
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        const Point oldBefore = k == 0 ? erasedFrom : erased[k - 1];
        const Point newBefore = k == 0 ? drawnFrom : drawn[k - 1];
        drawLine(screen, erased[k].x, erased[k].y, oldBefore.x, oldBefore.y, 0);
        drawLine(screen, newBefore.x, newBefore.y, drawn[k].x, drawn[k].y, colour);
    }
}

struct Spread {
    const char* name;
    int left, right, top, bottom; // where the points fall
    int step;                     // how far a point lies from the one before, along either axis
};

// Chains drawn again and again over one screen, whose erases meet earlier drawings, each
// checked against the lines one by one on a copy: near the anchors of a crawl, across the
// edges (the cut and the one-at-a-time path), and with segments beyond the short table.
TEST(Chain, GivesThePixelsAndCursorOfItsLinesOneByOne) {
    const Spread spreads[] = {{"crawl", 20, 620, 20, 460, 9},
                              {"edges", -30, 670, -30, 510, 9},
                              {"long", 0, 639, 0, 479, 40},
                              {"far", -5000, 5000, -5000, 5000, 3000}};
    std::mt19937 rng(15);
    auto chained = std::make_unique<Screen>();
    auto oneByOne = std::make_unique<Screen>();
    for (const Spread& spread : spreads)
        for (int round = 0; round < 3000; ++round) {
            const auto n = static_cast<std::size_t>(1 + rng() % 8);
            std::uniform_int_distribution<int> x(spread.left, spread.right);
            std::uniform_int_distribution<int> y(spread.top, spread.bottom);
            std::uniform_int_distribution<int> step(-spread.step, spread.step);
            std::vector<Point> erased{{x(rng), y(rng)}}, drawn{{x(rng), y(rng)}};
            while (erased.size() < n) {
                erased.push_back({erased.back().x + step(rng), erased.back().y + step(rng)});
                drawn.push_back({drawn.back().x + step(rng), drawn.back().y + step(rng)});
            }
            // A chain's first point, or one continued from points before it.
            const bool first = round % 2 == 0;
            const Point erasedFrom = first ? erased[0] : Point{x(rng), y(rng)};
            const Point drawnFrom = first ? drawn[0] : Point{x(rng), y(rng)};
            const int colour = round % 50 == 0 ? 23 : static_cast<int>(rng() % 16);
            eraseAndDrawChain(*chained, erasedFrom, drawnFrom, erased, drawn, colour);
            drawOneByOne(*oneByOne, erasedFrom, drawnFrom, erased, drawn, colour);
            ASSERT_EQ(chained->graphicsCursor, oneByOne->graphicsCursor)
                << spread.name << " round " << round;
            ASSERT_TRUE(chained->pixels == oneByOne->pixels) << spread.name << " round " << round;
        }
}

// A refused colour fails as drawLine does, at the first new segment, after the first erase.
TEST(Chain, RefusesANegativeColourAfterTheFirstErase) {
    Screen screen;
    const Point lit{10, 10};
    screen.pixels[lit.y * screenWidth + lit.x] = 5;
    const std::vector<Point> erased{lit, {14, 12}}, drawn{{100, 100}, {104, 102}};
    const auto failure =
        refusalOf([&] { eraseAndDrawChain(screen, lit, drawn[0], erased, drawn, -1); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->where, "drawLine");
    EXPECT_EQ(pixelAt(screen, lit.x, lit.y), 0);
    EXPECT_EQ(pixelAt(screen, 100, 100), 0);
}

} // namespace
} // namespace wormfall
