// The presentation path: the indexed screen turned into a window's 32-bit pixels at scales 1, 2
// and 3, the whole screen at once; and what a crawl frame really costs the window backend, the
// sweep plus finding the changed tiles (among the marked ones, or among all) and converting
// only what changed in them; and the same without the sweep at each size of a saver's window,
// the picture at 1x and the thumbnails.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "driver/phases.h"
#include "platform/present/changes.h"
#include "platform/present/convert.h"
#include "platform/present/palette.h"
#include "platform/present/thumbnail.h"
#include "primedRun.h"
#include "screen/touchedTiles.h"

namespace wormfall {
namespace {

// A window's usual 32-bit pixels: alpha, red, green, blue from the top byte down.
std::array<std::uint32_t, 16> argbColours() {
    return colourTable({16, 8, 0, 0xFF000000u});
}

struct Destination {
    int width, height, pitch;
    std::vector<std::uint32_t> pixels;
    explicit Destination(int scale)
        : width(screenWidth * scale), height(screenHeight * scale), pitch(width * 4),
          pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}
};

void convertWholeScreen(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    auto run = makePrimedRun(60);
    const auto colours = argbColours();
    Destination dest(scale);
    const PixelRect all{0, 0, screenWidth, screenHeight};
    for (auto _ : state) {
        convertArea(run->sv.screen.pixels.data(), all, colours, dest.pixels.data(), dest.pitch,
                    dest.width, dest.height, Placement{scale, 0, 0});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * screenWidth * screenHeight);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(dest.pixels.size()) * 4);
}

// The shown copy up to date with the run's screen, and the marks cleared, as after a frame.
std::unique_ptr<LastFrame> shownCopyOf(Screen& screen) {
    auto shown = std::make_unique<LastFrame>();
    shown->pixels = screen.pixels;
    clearMarks(screen);
    return shown;
}

// A crawl sweep, then what the window backend does before it sends a frame: the changed tiles
// found among the marked ones (Arg 1) or by comparing every tile (Arg 0), only their pixels that
// differ from the last frame converted at 2x, the copy brought up to date.
void crawlFrameChangesConverted(benchmark::State& state) {
    const bool marked = state.range(0) == 1;
    constexpr int scale = 2;
    auto run = makePrimedRun(60);
    Screen& screen = run->sv.screen;
    const std::uint8_t* pixels = screen.pixels.data();
    const auto colours = argbColours();
    Destination dest(scale);
    auto shown = shownCopyOf(screen);
    long rects = 0, converted = 0, tiles = 0;
    for (auto _ : state) {
        crawlSweep(run->sv, run->st);
        const TileMarks marks = touchedTilesOf(screen);
        for (const std::uint64_t band : marks)
            tiles += std::popcount(band);
        const int count =
            marked ? findChanges(*shown, pixels, marks) : findAllChanges(*shown, pixels);
        for (int k = 0; k < count; ++k) {
            const PixelRect& area = shown->changed[static_cast<std::size_t>(k)];
            convertArea(pixels, area, colours, dest.pixels.data(), dest.pitch, dest.width,
                        dest.height, Placement{scale, 0, 0}, shown->pixels.data());
            converted += static_cast<long>(area.width) * area.height;
        }
        acceptChanges(*shown, pixels);
        clearMarks(screen);
        rects += count;
        benchmark::ClobberMemory();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["rectsPerFrame"] = static_cast<double>(rects) / frames;
    state.counters["markedTilesPerFrame"] = static_cast<double>(tiles) / frames;
    state.counters["screenShare%"] =
        100.0 * static_cast<double>(converted) / frames / (screenWidth * screenHeight);
}

// What a paced frame costs the window backend at each size of a saver's window, from a crawl
// sweep's screen to the destination brought up to date: the changed areas found, converted at
// 1x (640 x 480) or into the thumbnail (smaller), and the last frame brought up to date; the
// sweeps are not timed. With Arg 1 the processor's caches are filled with other data before
// each frame, as when the program wakes on a busy core. sentPixels: how many pixels a frame
// hands to the display, the rectangles the conversion gives back.
void pacedFrameAtSize(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const bool cold = state.range(2) == 1;
    auto run = makePrimedRun(60);
    Screen& screen = run->sv.screen;
    const std::uint8_t* pixels = screen.pixels.data();
    const auto colours = argbColours();
    std::vector<std::uint32_t> dest(static_cast<std::size_t>(width * height));
    const bool small = needsThumbnail(width, height);
    Thumbnail thumbnail = fitThumbnail(width, height);
    const Placement placement{1, 0, 0};
    const auto convert = [&](const PixelRect& area, const std::uint8_t* held) {
        return small
                   ? convertThumbnailArea(pixels, held, area, thumbnail, {}, dest.data(), width * 4)
                   : convertArea(pixels, area, colours, dest.data(), width * 4, width, height,
                                 placement, held);
    };
    auto shown = shownCopyOf(screen);
    convert({0, 0, screenWidth, screenHeight}, nullptr);
    // More than a core's own caches hold.
    std::vector<std::uint64_t> other(std::size_t{4} << 20 >> 3);
    std::uint64_t otherSum = 0;
    long sent = 0;
    for (auto _ : state) {
        crawlSweep(run->sv, run->st);
        if (cold) {
            for (std::uint64_t& word : other)
                otherSum += ++word;
            benchmark::DoNotOptimize(otherSum);
        }
        const auto start = std::chrono::steady_clock::now();
        const int count = findChanges(*shown, pixels, touchedTilesOf(screen));
        for (int k = 0; k < count; ++k) {
            const PixelRect done =
                convert(shown->changed[static_cast<std::size_t>(k)], shown->pixels.data());
            sent += static_cast<long>(done.width) * done.height;
        }
        acceptChanges(*shown, pixels);
        benchmark::ClobberMemory();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        clearMarks(screen);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["sentPixels"] =
        static_cast<double>(sent) / static_cast<double>(state.iterations());
}

// A frame in which nothing changed, every tile compared (as after the last frame was reset; with
// the marks such a frame costs nothing).
void unchangedFrame(benchmark::State& state) {
    auto run = makePrimedRun(60);
    auto shown = shownCopyOf(run->sv.screen);
    int found = 0;
    for (auto _ : state)
        found += findAllChanges(*shown, run->sv.screen.pixels.data());
    if (found != 0) state.SkipWithError("an unchanged screen showed changes");
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(convertWholeScreen)->Arg(1)->Arg(2)->Arg(3);
BENCHMARK(crawlFrameChangesConverted)->Arg(0)->Arg(1);
BENCHMARK(unchangedFrame);
BENCHMARK(pacedFrameAtSize)
    ->ArgsProduct({{640}, {480}, {0, 1}})
    ->ArgsProduct({{320}, {200}, {0, 1}})
    ->ArgsProduct({{100}, {75}, {0, 1}})
    ->ArgsProduct({{1}, {1}, {0, 1}})
    ->UseManualTime();

} // namespace
} // namespace wormfall
