// The presentation path: the indexed screen turned into a window's 32-bit pixels at scales 1, 2
// and 3, the whole screen at once; and what a crawl frame really costs the window backend, the
// sweep plus finding the changed tiles (among the marked ones, or among all) and converting
// only what changed in them.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/present/changes.h"
#include "platform/present/convert.h"
#include "platform/present/palette.h"
#include "platform/present/thumbnail.h"
#include "primedRun.h"
#include "screen/touchedTiles.h"

namespace wormfall {
namespace {

std::array<std::uint32_t, 16> argbColours() {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t c = 0; c < colours.size(); ++c)
        colours[c] = 0xFF000000u | std::uint32_t{vgaPalette[c].red} << 16 |
                     std::uint32_t{vgaPalette[c].green} << 8 | vgaPalette[c].blue;
    return colours;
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
        crawlSweep(*run);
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

// The same sweep shown in a window under 640 x 480 (a settings dialog's preview, 320 x 200; a
// host's 100 x 75; a 1 x 1 window): the changed tiles found and the thumbnail's pixels over them
// brought up to date from the pixels that changed.
void crawlFrameThumbnail(benchmark::State& state) {
    auto run = makePrimedRun(60);
    Screen& screen = run->sv.screen;
    const std::uint8_t* pixels = screen.pixels.data();
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Thumbnail thumbnail = fitThumbnail(width, height);
    std::vector<std::uint32_t> dest(static_cast<std::size_t>(width * height));
    auto shown = shownCopyOf(screen);
    convertThumbnailArea(pixels, nullptr, {0, 0, screenWidth, screenHeight}, thumbnail, {},
                         dest.data(), width * 4);
    long written = 0;
    for (auto _ : state) {
        crawlSweep(*run);
        const int count = findChanges(*shown, pixels, touchedTilesOf(screen));
        for (int k = 0; k < count; ++k) {
            const PixelRect done = convertThumbnailArea(pixels, shown->pixels.data(),
                                                        shown->changed[static_cast<std::size_t>(k)],
                                                        thumbnail, {}, dest.data(), width * 4);
            written += static_cast<long>(done.width) * done.height;
        }
        acceptChanges(*shown, pixels);
        clearMarks(screen);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["thumbnailPixelsPerFrame"] =
        static_cast<double>(written) / static_cast<double>(state.iterations());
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
BENCHMARK(crawlFrameThumbnail)->Args({320, 200})->Args({100, 75})->Args({1, 1});
BENCHMARK(unchangedFrame);

} // namespace
} // namespace wormfall
