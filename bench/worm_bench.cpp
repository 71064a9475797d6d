// The worm step and the sweeps built from it: one worm's step, a crawl sweep (50 steps, 500
// line calls) and a fall sweep (50 fall steps), each on a crawl in progress.
#include <benchmark/benchmark.h>

#include "driver/phases.h"
#include "primedRun.h"
#include "worm/worm.h"

namespace wormfall {
namespace {

// One worm stepped again and again in its own five slots, so each call erases the body the
// previous call drew; the wave clock moves so the body keeps changing.
void drawWormStep(benchmark::State& state) {
    auto run = makePrimedRun(60);
    AnimationState& st = run->st;
    const int i = 17;
    for (auto _ : state) {
        st.ringCursor = 5 * (i - 1);
        st.waveClock = st.waveClock + 0.2f;
        st.turnAngle = st.turnAngle + 0.08f;
        if (st.turnAngle > 6.28f) st.turnAngle = 0;
        drawTableWorm(run->sv, st, i);
    }
    benchmark::DoNotOptimize(run->sv.screen.pixels.data());
    state.SetItemsProcessed(state.iterations());
    state.counters["lines"] = benchmark::Counter(10.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void crawlSweepBench(benchmark::State& state) {
    auto run = makePrimedRun(60);
    for (auto _ : state)
        crawlSweep(run->sv, run->st);
    benchmark::DoNotOptimize(run->sv.screen.pixels.data());
    state.SetItemsProcessed(state.iterations());
    state.counters["lines"] = benchmark::Counter(500.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

// Fall sweeps from the hop on; when every worm has landed the worm table and the fall speed go
// back to their values after the hop (the ring and the screen carry on, so erasing stays exact)
// and the fall starts over.
void fallSweepBench(benchmark::State& state) {
    auto run = makePrimedRun(60);
    Services& sv = run->sv;
    AnimationState& st = run->st;
    finaleStart(sv, st);
    hop(sv, st);
    const WormTable afterHop = st.worms;
    const float startSpeed = st.fallSpeed;
    long falls = 0;
    for (auto _ : state) {
        for (int i = 1; i <= st.wormCount; ++i)
            fallStep(sv, st, i);
        if (st.landedCount == st.wormCount) {
            st.worms = afterHop;
            st.fallSpeed = startSpeed;
            st.landedCount = 0;
            ++falls;
        }
    }
    benchmark::DoNotOptimize(sv.screen.pixels.data());
    state.SetItemsProcessed(state.iterations());
    if (falls > 0)
        state.counters["sweepsPerFall"] =
            static_cast<double>(state.iterations()) / static_cast<double>(falls);
}

BENCHMARK(drawWormStep);
BENCHMARK(crawlSweepBench)->Name("crawlSweep");
BENCHMARK(fallSweepBench)->Name("fallSweep");

} // namespace
} // namespace wormfall
