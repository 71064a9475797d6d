// drawLine on its own: short lines turning every way (as the worms draw them), long ones across
// the screen, steep and flat ones, and lines cut at the screen's edges. Each set is cycled so
// that no single line is learnt by the branch predictor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "screen/Draw.h"

namespace wormfall {
namespace {

struct Line {
    int x1, y1, x2, y2;
};

// A fixed pseudo-random sequence, so every run draws the same lines.
struct Dice {
    std::uint32_t state = 12345;
    int below(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    }
};

// Pixels the line writes, counted by drawing it once on a black screen: inside its bounding
// box, cut to the screen, and erased again.
long pixelsOf(Screen& blank, const Line& l) {
    drawLine(blank, l.x1, l.y1, l.x2, l.y2, 1);
    long count = 0;
    const int left = std::max(0, std::min(l.x1, l.x2));
    const int right = std::min(screenWidth - 1, std::max(l.x1, l.x2));
    const int top = std::max(0, std::min(l.y1, l.y2));
    const int bottom = std::min(screenHeight - 1, std::max(l.y1, l.y2));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            count += pixelAt(blank, x, y);
    drawLine(blank, l.x1, l.y1, l.x2, l.y2, 0);
    return count;
}

std::vector<Line> shortLines() { // up to 7 pixels each way, like a worm's segments
    Dice dice;
    std::vector<Line> lines;
    for (int k = 0; k < 256; ++k) {
        const int x = 20 + dice.below(600), y = 20 + dice.below(440);
        lines.push_back({x, y, x + dice.below(15) - 7, y + dice.below(15) - 7});
    }
    return lines;
}

std::vector<Line> longLines() { // corner to corner and edge to edge, every way
    Dice dice;
    std::vector<Line> lines;
    for (int k = 0; k < 64; ++k) {
        const bool across = k % 2 == 0;
        lines.push_back(across ? Line{0, dice.below(480), 639, dice.below(480)}
                               : Line{dice.below(640), 0, dice.below(640), 479});
    }
    return lines;
}

std::vector<Line> steepLines() { // dY > dX: 200 rows, up to 60 columns, up or down
    Dice dice;
    std::vector<Line> lines;
    for (int k = 0; k < 64; ++k) {
        const int x = 100 + dice.below(400), y = 100 + dice.below(100);
        const int dx = dice.below(121) - 60;
        lines.push_back(k % 2 ? Line{x, y, x + dx, y + 200} : Line{x + dx, y + 200, x, y});
    }
    return lines;
}

std::vector<Line> flatLines() { // dX > dY: 400 columns, up to 60 rows, up or down
    Dice dice;
    std::vector<Line> lines;
    for (int k = 0; k < 64; ++k) {
        const int x = 50 + dice.below(150), y = 100 + dice.below(280);
        const int dy = dice.below(121) - 60;
        lines.push_back(k % 2 ? Line{x, y, x + 400, y + dy} : Line{x + 400, y + dy, x, y});
    }
    return lines;
}

// One or both ends off the screen, over every edge.
std::vector<Line> clippedLines() {
    Dice dice;
    std::vector<Line> lines;
    for (int k = 0; k < 64; ++k) {
        const int x = dice.below(640), y = dice.below(480);
        switch (k % 4) {
        case 0: // worms falling past the bottom edge
            lines.push_back({x, 470 + dice.below(10), x + dice.below(15) - 7, 480 + dice.below(8)});
            break;
        case 1: // worms hopping above the top edge
            lines.push_back({x, dice.below(6), x + dice.below(15) - 7, -1 - dice.below(8)});
            break;
        case 2: // both ends off, crossing the screen
            lines.push_back({-100 - dice.below(200), y, 740 + dice.below(200), 480 - y});
            break;
        default: // both ends off, missing the screen
            lines.push_back({-300, -50 - dice.below(100), 900, -10 - dice.below(30)});
            break;
        }
    }
    return lines;
}

void runLines(benchmark::State& state, const std::vector<Line>& lines) {
    auto screen = std::make_unique<Screen>();
    long pixels = 0;
    for (const Line& l : lines)
        pixels += pixelsOf(*screen, l);
    std::size_t k = 0;
    int colour = 1;
    for (auto _ : state) {
        const Line& l = lines[k];
        drawLine(*screen, l.x1, l.y1, l.x2, l.y2, colour);
        if (++k == lines.size()) {
            k = 0;
            colour = colour % 15 + 1;
        }
    }
    benchmark::DoNotOptimize(screen->pixels.data());
    const auto calls = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["pixels"] =
        benchmark::Counter(calls * static_cast<double>(pixels) / static_cast<double>(lines.size()),
                           benchmark::Counter::kIsRate);
}

void drawLineShort(benchmark::State& state) {
    runLines(state, shortLines());
}
void drawLineLong(benchmark::State& state) {
    runLines(state, longLines());
}
void drawLineSteep(benchmark::State& state) {
    runLines(state, steepLines());
}
void drawLineFlat(benchmark::State& state) {
    runLines(state, flatLines());
}
void drawLineClipped(benchmark::State& state) {
    runLines(state, clippedLines());
}

BENCHMARK(drawLineShort);
BENCHMARK(drawLineLong);
BENCHMARK(drawLineSteep);
BENCHMARK(drawLineFlat);
BENCHMARK(drawLineClipped);

} // namespace
} // namespace wormfall
