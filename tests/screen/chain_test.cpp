// A chain's erase and draw in one call: the same pixels and cursor as its drawLine calls one by
// one, on and off the screen, for short and long segments and for any colour.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "screen/Draw.h"
#include "screen/chain.h"
#include "screen/touchedTiles.h"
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

const Spread spreads[] = {{"crawl", 20, 620, 20, 460, 9},
                          {"edges", -30, 670, -30, 510, 9},
                          {"long", 0, 639, 0, 479, 40},
                          {"far", -5000, 5000, -5000, 5000, 3000}};

// An old and a new chain of n points at random within a spread, and the points before them:
// each chain's first point itself, or points of their own.
struct Chains {
    Point erasedFrom, drawnFrom;
    std::vector<Point> erased, drawn;
    int colour;
};

Chains randomChains(std::mt19937& rng, const Spread& spread, std::size_t n, bool first) {
    std::uniform_int_distribution<int> x(spread.left, spread.right);
    std::uniform_int_distribution<int> y(spread.top, spread.bottom);
    std::uniform_int_distribution<int> step(-spread.step, spread.step);
    Chains c{{}, {}, {{x(rng), y(rng)}}, {{x(rng), y(rng)}}, 0};
    while (c.erased.size() < n) {
        c.erased.push_back({c.erased.back().x + step(rng), c.erased.back().y + step(rng)});
        c.drawn.push_back({c.drawn.back().x + step(rng), c.drawn.back().y + step(rng)});
    }
    c.erasedFrom = first ? c.erased[0] : Point{x(rng), y(rng)};
    c.drawnFrom = first ? c.drawn[0] : Point{x(rng), y(rng)};
    c.colour = rng() % 50 == 0 ? 23 : static_cast<int>(rng() % 16);
    return c;
}

// Chains made by `make` from each spread, drawn by `draw` again and again over one screen whose
// erases meet earlier drawings, each checked against the lines one by one on a copy: the same
// pixels and cursor, and every changed pixel in a marked tile.
void checkAgainstOneByOne(unsigned seed,
                          const std::function<Chains(std::mt19937&, const Spread&, int)>& make,
                          const std::function<void(Screen&, const Chains&)>& draw) {
    std::mt19937 rng(seed);
    auto drawn = std::make_unique<Screen>();
    auto oneByOne = std::make_unique<Screen>();
    auto before = std::make_unique<Screen>();
    for (const Spread& spread : spreads)
        for (int round = 0; round < 3000; ++round) {
            const Chains c = make(rng, spread, round);
            *before = *drawn;
            draw(*drawn, c);
            drawOneByOne(*oneByOne, c.erasedFrom, c.drawnFrom, c.erased, c.drawn, c.colour);
            ASSERT_EQ(drawn->graphicsCursor, oneByOne->graphicsCursor)
                << spread.name << " round " << round;
            ASSERT_TRUE(drawn->pixels == oneByOne->pixels) << spread.name << " round " << round;
            const TileMarks marks = touchedTilesOf(*drawn);
            for (std::size_t k = 0; k < drawn->pixels.size(); ++k) {
                if (drawn->pixels[k] == before->pixels[k]) continue;
                const std::size_t band = k / screenWidth / tileHeight;
                const std::size_t column = k % screenWidth / tileWidth;
                ASSERT_TRUE((marks[band] >> column) & 1) << spread.name << " round " << round;
            }
            clearMarks(*drawn);
        }
}

// Chains of 1 to 8 points near the anchors of a crawl, across the edges (the cut and the
// one-at-a-time path), and with segments beyond the short table.
TEST(Chain, GivesThePixelsAndCursorOfItsLinesOneByOne) {
    checkAgainstOneByOne(
        15,
        [](std::mt19937& rng, const Spread& spread, int round) {
            return randomChains(rng, spread, static_cast<std::size_t>(1 + rng() % 8),
                                round % 2 == 0);
        },
        [](Screen& screen, const Chains& c) {
            eraseAndDrawChain(screen, c.erasedFrom, c.drawnFrom, c.erased, c.drawn, c.colour);
        });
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
