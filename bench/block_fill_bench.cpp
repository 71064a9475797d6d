// The figure sprite's placement (as each step of the rise makes it) and a flood fill of the
// whole screen.
#include <benchmark/benchmark.h>

#include <memory>
#include <span>

#include "driver/AnimationState.h"
#include "figure/figure.h"
#include "screen/Draw.h"
#include "screen/Services.h"

namespace wormfall {
namespace {

constexpr int spriteWidth = 21;
constexpr int spriteHeight = 37;

void putFigureSprite(benchmark::State& state) {
    auto screen = std::make_unique<Screen>();
    FigureSprite sprite{};
    makeFigureSprite(*screen, sprite);
    clearScreen(*screen);
    const std::span<const std::uint8_t> store(sprite);
    int y = 400;
    for (auto _ : state) {
        putBlock(*screen, 300, y, store, BlockMode::copy);
        if (--y < 9) y = 400; // the rise's path
    }
    benchmark::DoNotOptimize(screen->pixels.data());
    state.SetItemsProcessed(state.iterations());
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * spriteWidth * spriteHeight,
                           benchmark::Counter::kIsRate);
}

// Each fill paints every pixel: the screen holds the other colour throughout.
void floodFillScreen(benchmark::State& state) {
    auto screen = std::make_unique<Screen>();
    int paint = 1;
    for (auto _ : state) {
        floodFill(*screen, 320.0f, 240.0f, paint);
        paint = 3 - paint;
    }
    if (pixelAt(*screen, 0, 0) != 3 - paint || pixelAt(*screen, 639, 479) != 3 - paint)
        state.SkipWithError("the fill did not reach the whole screen");
    state.SetItemsProcessed(state.iterations() * screenWidth * screenHeight);
}

BENCHMARK(putFigureSprite);
BENCHMARK(floodFillScreen);

} // namespace
} // namespace wormfall
