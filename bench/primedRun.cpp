/*
 * Builds a repeatable crawl and times it against another drawing of the same sweeps. The run is
 * advanced sweep by sweep while its line calls are read off the ring, then rewound to saved copies
 * and played again to check them. The timing loop uses the same rewind to keep live and recorded
 * sweeps in step.
 */
#include "primedRun.h"

#include <chrono>

#include "driver/phases.h"
#include "screen/Draw.h"

namespace wormfall {

std::unique_ptr<PrimedRun> makePrimedRun(int crawlFrames) {
    auto run = std::make_unique<PrimedRun>();
    useMemoryPlatform(run->sv, run->platform);
    run->st.wormCount = maxWorms;
    seedRandom(run->sv, 43200.0); // noon
    fillWormTable(run->sv, run->st);
    primingSweep(run->sv, run->st);
    for (int frame = 0; frame < crawlFrames; ++frame)
        crawlFrame(run->sv, run->st);
    return run;
}

std::vector<LineCall> recordCrawlSweep(PrimedRun& run) {
    // A copy, not a reference: the sweep changes the ring, and the erase lines need the old
    // points.
    const BodyRing before = run.st.ring;
    crawlSweep(run.sv, run.st);
    const BodyRing& after = run.st.ring;
    std::vector<LineCall> calls;
    calls.reserve(500);
    for (int i = 1; i <= run.st.wormCount; ++i) {
        const auto colour = static_cast<std::uint8_t>(roundToInt(run.st.worms.colour[i]));
        for (int j = 1; j <= 5; ++j) {
            const auto s = static_cast<std::size_t>(5 * (i - 1) + j);
            // Worm 17 owns slots 81 to 85; at j = 1 a step back would reach slot 80, worm 16's, so
            // the point pairs with itself.
            const std::size_t back = j == 1 ? s : s - 1;
            calls.push_back(
                {before.ringX[s], before.ringY[s], before.ringX[back], before.ringY[back], 0});
            calls.push_back(
                {after.ringX[back], after.ringY[back], after.ringX[s], after.ringY[s], colour});
        }
    }
    return calls;
}

CrawlRecording::CrawlRecording() {
    for (int f = 0; f < sweepCount; ++f)
        sweeps.push_back(recordCrawlSweep(*run));
    const auto replay = std::make_unique<Screen>(*startScreen);
    rewind();
    faithful = true;
    for (const auto& calls : sweeps) {
        crawlSweep(run->sv, run->st);
        for (const LineCall& c : calls)
            drawLine(*replay, c.x1, c.y1, c.x2, c.y2, c.colour);
        // Checked after every sweep, and one mismatch sticks, so a later match cannot hide it.
        faithful = faithful && replay->pixels == run->sv.screen.pixels;
    }
    rewind();
}

void CrawlRecording::rewind() {
    run->sv.screen = *startScreen;
    run->st = *startState;
}

CrawlRecording& crawlRecording() {
    static CrawlRecording r;
    return r;
}

InTurn timeInTurn(benchmark::State& state, CrawlRecording& rec, std::size_t block,
                  const std::function<void(std::size_t sweep)>& theirs) {
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, other{};
    std::size_t f = 0;
    rec.rewind();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (std::size_t k = 0; k < block; ++k)
            crawlSweep(rec.run->sv, rec.run->st);
        const auto t1 = Clock::now();
        for (std::size_t k = 0; k < block; ++k)
            theirs(f + k);
        const auto t2 = Clock::now();
        ours += t1 - t0;
        other += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count() /
                               static_cast<double>(block));
        f += block;
        // Tested for equality, so block must divide the number of sweeps: 7 would step from 56 to
        // 63, past the 60 recorded.
        if (f == rec.sweeps.size()) {
            f = 0;
            rec.rewind();
        }
    }
    // The loop may end partway through the recording, which later benchmarks share.
    rec.rewind();
    return {std::chrono::duration<double>(ours).count(),
            std::chrono::duration<double>(other).count(),
            static_cast<double>(state.iterations() * block)};
}

} // namespace wormfall
