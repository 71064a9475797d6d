// Lines: the pixel rule, cutting at the screen edges, direction independence, the graphics
// cursor and the colour argument.
#include <gtest/gtest.h>

#include "support/litPixels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "screen/Draw.h"
#include "support/refusal.h"

namespace wormfall {
namespace {

// The rule written out as stated, in floating point: from the end with the smaller x (A when the
// x are equal), the shorter axis moved by floor(k * short / long + 3/4) toward the other end.
std::vector<Point> referenceLine(Point a, Point b) {
    if (b.x < a.x) std::swap(a, b);
    const int dX = b.x - a.x;
    const int dY = std::abs(b.y - a.y);
    const int towardB = b.y >= a.y ? 1 : -1;
    std::vector<Point> points;
    if (dX == 0) {
        for (int k = 0; k <= dY; ++k)
            points.push_back({a.x, a.y + towardB * k});
    } else if (dY < dX) {
        for (int k = 0; k <= dX; ++k) {
            const int moved = static_cast<int>(std::floor(double(k) * dY / dX + 0.75));
            points.push_back({a.x + k, a.y + towardB * moved});
        }
    } else {
        for (int k = 0; k <= dY; ++k) {
            const int moved = static_cast<int>(std::floor(double(k) * dX / dY + 0.75));
            points.push_back({a.x + moved, a.y + towardB * k});
        }
    }
    return points;
}

// Points as text, sorted row by row, so that a failing comparison shows the pixels.
std::string describe(std::vector<Point> points) {
    std::sort(points.begin(), points.end(),
              [](Point p, Point q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    std::string text;
    for (const Point p : points)
        text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return text;
}

std::string describe(Point a, Point b) {
    return describe(std::vector<Point>{a, b});
}

std::vector<Point> lit(const Screen& screen) {
    return litPixels(screen);
}

std::vector<Point> lit(const Screen& screen, int colour) {
    std::vector<Point> points;
    for (const Point p : lit(screen))
        if (pixelAt(screen, p.x, p.y) == colour) points.push_back(p);
    return points;
}

bool blank(const Screen& screen) {
    static const Screen black{};
    return screen.pixels == black.pixels;
}

struct LineFixture : ::testing::Test {
    Screen screen;
    Screen other;

    void line(Point a, Point b, int colour = 9) { drawLine(screen, a.x, a.y, b.x, b.y, colour); }
    // The pixels of the line drawn on a black screen from a to b, or from b to a.
    std::vector<Point> drawn(Point a, Point b, bool reversed) {
        screen.pixels.fill(0);
        if (reversed)
            line(b, a);
        else
            line(a, b);
        return lit(screen);
    }
};

TEST_F(LineFixture, ShallowLineMovesAfterTheFirstPixel) {
    line({0, 0}, {4, 1});
    EXPECT_EQ(describe(lit(screen)), "(0,0)(1,1)(2,1)(3,1)(4,1)");
}

TEST_F(LineFixture, ShapesFollowTheRuleInEitherDirection) {
    struct Case {
        Point a, b;
        std::vector<Point> pixels;
    } cases[] = {
        {{7, 9}, {7, 9}, {{7, 9}}},                                 // one pixel
        {{3, 5}, {7, 5}, {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}}, // flat
        {{3, 5}, {3, 8}, {{3, 5}, {3, 6}, {3, 7}, {3, 8}}},         // upright
        {{2, 2}, {5, 5}, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},         // diagonal
        {{0, 0}, {3, 2}, {{0, 0}, {1, 1}, {2, 2}, {3, 2}}},         // shallow, 2 in 3
        {{0, 0}, {1, 4}, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}}, // steep
        {{0, 0}, {2, 3}, {{0, 0}, {1, 1}, {2, 2}, {2, 3}}},         // steep, 2 in 3
        {{0, 1}, {4, 0}, {{0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}, // rising shallow
        {{0, 4}, {1, 0}, {{0, 4}, {1, 3}, {1, 2}, {1, 1}, {1, 0}}}, // rising steep
        {{10, 10}, {4, 10}, {{4, 10}, {5, 10}, {6, 10}, {7, 10}, {8, 10}, {9, 10}, {10, 10}}},
    };
    for (const Case& c : cases) {
        for (const bool reversed : {false, true})
            EXPECT_EQ(describe(drawn(c.a, c.b, reversed)), describe(c.pixels))
                << describe(c.a, c.b) << (reversed ? " reversed" : "");
    }
}

// Every short line in every direction, so each shape of the short-line path is seen once.
TEST_F(LineFixture, EveryShortLineMatchesTheRule) {
    const Point a{100, 100};
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx) {
            const Point b{a.x + dx, a.y + dy};
            screen.pixels.fill(0);
            line(a, b);
            ASSERT_EQ(describe(lit(screen)), describe(referenceLine(a, b))) << describe(a, b);
        }
}

// The fast loop against the rule as stated, over many lines of every slope and length.
TEST_F(LineFixture, MatchesTheRuleAsStatedForRandomLines) {
    std::mt19937 gen(20240601);
    std::uniform_int_distribution<int> anyX(0, screenWidth - 1), anyY(0, screenHeight - 1);
    std::uniform_int_distribution<int> near(-30, 30);
    for (int n = 0; n < 4000; ++n) {
        const Point a{anyX(gen), anyY(gen)};
        Point b{anyX(gen), anyY(gen)};
        if (n % 8 != 0) // mostly short lines, as the worms draw them
            b = {std::clamp(a.x + near(gen), 0, screenWidth - 1),
                 std::clamp(a.y + near(gen), 0, screenHeight - 1)};
        screen.pixels.fill(0);
        line(a, b);
        ASSERT_EQ(describe(lit(screen)), describe(referenceLine(a, b))) << describe(a, b);
        ASSERT_NE(pixelAt(screen, a.x, a.y), 0);
        ASSERT_NE(pixelAt(screen, b.x, b.y), 0);
    }
}

// Hand-computed cuts: each end off the screen moves to the crossing of the edge with the line
// through the original ends, rounded to nearest with ties to even; the rest is drawn by the rule.
TEST_F(LineFixture, EndsOffTheScreenMoveToTheRoundedCrossing) {
    struct Case {
        Point a, b;       // as given
        Point cutA, cutB; // after cutting
        const char* what;
    } cases[] = {
        {{-10, 100}, {10, 100}, {0, 100}, {10, 100}, "flat, left edge"},
        {{-4, 50}, {4, 54}, {0, 52}, {4, 54}, "left edge, whole crossing"},
        {{-1, 10}, {1, 11}, {0, 10}, {1, 11}, "left edge at 10.5: down to even"},
        {{-1, 11}, {1, 12}, {0, 12}, {1, 12}, "left edge at 11.5: up to even"},
        {{630, 100}, {650, 110}, {630, 100}, {639, 104}, "right edge at 104.5"},
        {{100, -10}, {110, 10}, {105, 0}, {110, 10}, "top edge"},
        {{200, 478}, {201, 480}, {200, 478}, {200, 479}, "bottom edge at 200.5"},
        {{-10, -40}, {30, 40}, {10, 0}, {30, 40}, "left edge above the top, then top edge"},
        {{-100, -50}, {740, 370}, {0, 0}, {639, 320}, "both ends, right edge at 319.5"},
        {{-300, 240}, {900, 240}, {0, 240}, {639, 240}, "a whole row"},
        {{320, -32767}, {320, 32767}, {320, 0}, {320, 479}, "a whole column from far off"},
        // Past the corner by half a pixel: both ends round onto the corner pixel.
        {{-3, 1}, {3, -2}, {0, 0}, {0, 0}, "grazing the top left corner"},
    };
    for (const Case& c : cases) {
        for (const bool reversed : {false, true})
            EXPECT_EQ(describe(drawn(c.a, c.b, reversed)), describe(referenceLine(c.cutA, c.cutB)))
                << c.what << (reversed ? ", reversed" : "");
    }
}

TEST_F(LineFixture, LinesBesideTheScreenDrawNothing) {
    struct Case {
        Point a, b;
        const char* what;
    } cases[] = {
        {{-5, -5}, {-1, 300}, "left of the screen"},
        {{700, 10}, {640, 400}, "right of the screen"},
        {{10, -1}, {600, -300}, "above"},
        {{0, 480}, {639, 480}, "just below"},
        {{-10, 5}, {10, -15}, "past the top left corner"},
        {{630, 490}, {650, 470}, "past the bottom right corner"},
        {{-32767, 1000}, {1000, -32767}, "far past the top left corner"},
        {{32767, -32767}, {-32767, -32767}, "far above"},
    };
    for (const Case& c : cases) {
        for (const bool reversed : {false, true})
            EXPECT_TRUE(drawn(c.a, c.b, reversed).empty())
                << c.what << (reversed ? ", reversed" : "");
    }
}

// Whatever the ends, the line from B to A covers exactly the pixels of the line from A to B, so
// erasing from the other end leaves nothing behind; a cut line stays near the true line.
TEST_F(LineFixture, EitherDirectionGivesTheSamePixelsAlsoWhenCut) {
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> far(-32767, 32767);
    std::uniform_int_distribution<int> nearX(-80, 720), nearY(-80, 560);
    std::uniform_int_distribution<int> corner(-12, 12), onX(0, 639), onY(0, 479);
    std::uniform_real_distribution<double> turn(0.0, 6.283185307179586), reach(0.0, 46000.0);
    const Point corners[] = {{0, 0}, {639, 0}, {0, 479}, {639, 479}};
    const auto clampFar = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, -32767.0, 32767.0)));
    };
    int drawn = 0;
    int cut = 0;
    for (int n = 0; n < 8000; ++n) {
        Point a;
        Point b;
        switch (n % 4) {
        case 0: // around the screen
            a = {nearX(gen), nearY(gen)};
            b = {nearX(gen), nearY(gen)};
            break;
        case 1: // anywhere in the 16-bit range
            a = {far(gen), far(gen)};
            b = {far(gen), far(gen)};
            break;
        case 2: { // far out on both sides of a point on the screen
            const Point through{onX(gen), onY(gen)};
            const double angle = turn(gen);
            const double ra = reach(gen), rb = reach(gen);
            a = {clampFar(through.x + ra * std::cos(angle)),
                 clampFar(through.y + ra * std::sin(angle))};
            b = {clampFar(through.x - rb * std::cos(angle)),
                 clampFar(through.y - rb * std::sin(angle))};
            break;
        }
        default: { // close by a corner, where an end can meet two edges
            const Point c = corners[(n / 4) % 4];
            a = {c.x + corner(gen), c.y + corner(gen)};
            b = {c.x + corner(gen), c.y + corner(gen)};
        }
        }
        // Both screens are black here: each line is erased before the next.
        line(a, b);
        drawLine(other, b.x, b.y, a.x, a.y, 9);
        ASSERT_TRUE(screen.pixels == other.pixels) << describe(a, b);
        drawLine(screen, b.x, b.y, a.x, a.y, 0);
        ASSERT_TRUE(blank(screen)) << "erasing from the other end left pixels: " << describe(a, b);
        const std::vector<Point> drawnPixels = lit(other);
        drawLine(other, b.x, b.y, a.x, a.y, 0);

        if (onScreen(a.x, a.y) && onScreen(b.x, b.y)) continue;
        ++cut;
        // Every pixel of a cut line lies within a pixel of the true line through the ends.
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::hypot(dx, dy);
        bool any = false;
        for (const Point p : drawnPixels) {
            any = true;
            const double off = std::abs(dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
            ASSERT_LE(off, 1.5) << describe(a, b) << " at " << describe(p, p);
        }
        drawn += any ? 1 : 0;
    }
    // The random pairs do reach the cutting and drawing paths.
    EXPECT_GT(cut, 5000);
    EXPECT_GT(drawn, 1500);
}

TEST_F(LineFixture, FloatEndsRoundToNearestWithTiesToEven) {
    drawLine(screen, 2.5f, 3.5f, 6.5f, 3.4999998f, 9);
    EXPECT_EQ(describe(lit(screen)), describe(referenceLine({2, 4}, {6, 3})));
    EXPECT_EQ(screen.graphicsCursor, (Point{6, 3}));

    screen = Screen{};
    drawLine(screen, -0.5f, 1.5f, 0.5f, 10.5f, 9);
    EXPECT_EQ(describe(lit(screen)), describe(referenceLine({0, 2}, {0, 10})));
    EXPECT_EQ(screen.graphicsCursor, (Point{0, 10}));
}

TEST_F(LineFixture, GraphicsCursorIsTheSecondPointAsGiven) {
    line({600, 20}, {700, -30});
    EXPECT_EQ(screen.graphicsCursor, (Point{700, -30})) << "not the cut end";
    line({-5, -5}, {-8, -9});
    EXPECT_EQ(screen.graphicsCursor, (Point{-8, -9})) << "also when nothing is drawn";

    // Plotted from (10, 5), but the continuing line starts at the end named second.
    screen = Screen{};
    line({30, 5}, {10, 5}, 3);
    drawLineTo(screen, 10, 20, 4);
    EXPECT_EQ(screen.graphicsCursor, (Point{10, 20}));
    EXPECT_EQ(describe(lit(screen, 4)), describe(referenceLine({10, 5}, {10, 20})));

    // A continuing line from an end off the screen is cut like any other; a float end rounds.
    screen = Screen{};
    line({0, 0}, {-100, 100}, 3);
    drawLineTo(screen, 100.5f, 0.5f, 4);
    EXPECT_EQ(screen.graphicsCursor, (Point{100, 0}));
    EXPECT_EQ(describe(lit(screen, 3)), "(0,0)");
    EXPECT_EQ(describe(lit(screen, 4)), describe(referenceLine({0, 50}, {100, 0})));
}

TEST_F(LineFixture, ColoursAboveFifteenAreWhiteAndNegativeOnesRefused) {
    screen.pixels.fill(6);
    line({0, 0}, {0, 0}, 16);
    line({1, 0}, {1, 0}, 200);
    line({2, 0}, {2, 0}, 0);
    EXPECT_EQ(pixelAt(screen, 0, 0), 15);
    EXPECT_EQ(pixelAt(screen, 1, 0), 15);
    EXPECT_EQ(pixelAt(screen, 2, 0), 0) << "colour 0 paints black";

    screen.pixels.fill(0);
    for (const bool continuing : {false, true}) {
        const auto failure = refusalOf([&] {
            if (continuing)
                drawLineTo(screen, 50, 50, -1);
            else
                line({10, 10}, {20, 20}, -1);
        });
        ASSERT_TRUE(failure) << "a negative colour was taken";
        EXPECT_EQ(failure->message, "Illegal function call");
        EXPECT_EQ(failure->where, continuing ? "drawLineTo" : "drawLine");
    }
    EXPECT_TRUE(blank(screen));
}

} // namespace
} // namespace wormfall
