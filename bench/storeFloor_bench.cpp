// The floor of a crawl sweep's drawing: each of the sweep's 500 lines stores each of its pixels
// once, in the lines' order, at addresses worked out beforehand. Drawing the lines cannot store
// less (an erased pixel that the next segment draws again is two stores), so crawlSweep's time
// over this one says how far the worm steps are from it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "primedRun.h"
#include "screen/Draw.h"

namespace wormfall {
namespace {

struct SweepStores {
    std::vector<std::uint32_t> offset; // line after line
    std::vector<std::uint8_t> colour;
};

// Pixels a line touches show on a scratch screen of a colour no line has; a crawl line stays
// within the box of its ends, which are on the screen.
constexpr std::uint8_t untouched = 16;

std::vector<SweepStores> recordSweepStores(const CrawlRecording& recording) {
    auto scratch = std::make_unique<Screen>();
    scratch->pixels.fill(untouched);
    std::vector<SweepStores> recorded;
    for (const std::vector<LineCall>& calls : recording.sweeps) {
        SweepStores stores;
        for (const LineCall& c : calls) {
            drawLine(*scratch, c.x1, c.y1, c.x2, c.y2, c.colour);
            for (int y = std::min(c.y1, c.y2); y <= std::max(c.y1, c.y2); ++y)
                for (int x = std::min(c.x1, c.x2); x <= std::max(c.x1, c.x2); ++x) {
                    const auto at = static_cast<std::size_t>(y * screenWidth + x);
                    if (scratch->pixels[at] == untouched) continue;
                    scratch->pixels[at] = untouched;
                    stores.offset.push_back(static_cast<std::uint32_t>(at));
                    stores.colour.push_back(c.colour);
                }
        }
        recorded.push_back(std::move(stores));
    }
    return recorded;
}

const std::vector<SweepStores>& sweepStores() {
    static const std::vector<SweepStores> stores = recordSweepStores(crawlRecording());
    return stores;
}

// One sweep's stores. Held in locals: a byte store may alias anything, so the vectors' own
// fields would be read again after every store.
inline void store(const SweepStores& s, std::uint8_t* pixels) {
    const std::uint32_t* const offset = s.offset.data();
    const std::uint8_t* const colour = s.colour.data();
    const std::size_t n = s.offset.size();
    for (std::size_t k = 0; k < n; ++k)
        pixels[offset[k]] = colour[k];
    benchmark::ClobberMemory();
}

void storeFloorCrawlSweep(benchmark::State& state) {
    const std::vector<SweepStores>& sweeps = sweepStores();
    auto screen = std::make_unique<Screen>(*crawlRecording().startScreen);
    std::size_t f = 0, stored = 0;
    for (auto _ : state) {
        store(sweeps[f], screen->pixels.data());
        stored += sweeps[f].offset.size();
        if (++f == sweeps.size()) f = 0;
    }
    benchmark::DoNotOptimize(screen->pixels.data());
    state.SetItemsProcessed(state.iterations());
    state.counters["storesPerSweep"] =
        static_cast<double>(stored) / static_cast<double>(state.iterations());
}

// Our whole crawl sweeps and the floor's stores of the same sweeps, in turn, ten at a time, so
// that reading the clock costs little beside the floor. The floor stores into the run's own
// screen, which it leaves as it was: each pixel ends with the last of its stores, as in the
// sweeps.
void crawlSweepOverStoreFloor(benchmark::State& state) {
    CrawlRecording& rec = crawlRecording();
    if (!rec.faithful) {
        state.SkipWithError("the recorded lines do not give the sweeps' screens");
        return;
    }
    const std::vector<SweepStores>& sweeps = sweepStores();
    std::uint8_t* const pixels = rec.run->sv.screen.pixels.data();
    static_assert(CrawlRecording::sweepCount % 10 == 0);
    const InTurn t =
        timeInTurn(state, rec, 10, [&](std::size_t sweep) { store(sweeps[sweep], pixels); });
    benchmark::DoNotOptimize(pixels);
    state.counters["oursPerSecond"] = t.sweeps / t.ours;
    state.counters["floorPerSecond"] = t.sweeps / t.theirs;
    state.counters["ratio"] = t.ours / t.theirs;
}

BENCHMARK(storeFloorCrawlSweep);
BENCHMARK(crawlSweepOverStoreFloor)->UseManualTime();

} // namespace
} // namespace wormfall
