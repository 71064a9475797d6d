// A crawl in progress for the benchmarks: the worm table filled from a fixed seed, the ring
// primed and a second of crawl frames run on the memory backend, so every benchmark starts from
// the same busy screen. The sweeps here are the drawing part of a crawl frame and of a fall.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "driver/AnimationState.h"
#include "platform/memory/MemoryPlatform.h"
#include "screen/Services.h"

namespace wormfall {

struct PrimedRun {
    MemoryPlatform platform{MemorySetup{}};
    Services sv;
    AnimationState st;
};

// Worms filled from a fixed seed, primed, then `crawlFrames` whole crawl frames.
std::unique_ptr<PrimedRun> makePrimedRun(int crawlFrames);

// One line call as a worm step makes it.
struct LineCall {
    std::int16_t x1, y1, x2, y2;
    std::uint8_t colour;
};

// The 500 line calls of the next crawl sweep, in order, read off the body ring before and after
// the sweep (the sweep is run): per worm the erase of old point j back to old point j - 1 in
// black, then the draw of new point j - 1 to new point j in the worm's colour, the first of each
// a single pixel.
std::vector<LineCall> recordCrawlSweep(PrimedRun& run);

// Sixty consecutive crawl sweeps (one second of crawl) from the primed run, their line calls,
// and the run as it was before them, to go back to.
struct CrawlRecording {
    static constexpr int sweepCount = 60;
    std::unique_ptr<PrimedRun> run = makePrimedRun(60);
    std::unique_ptr<Screen> startScreen = std::make_unique<Screen>(run->sv.screen);
    std::unique_ptr<AnimationState> startState = std::make_unique<AnimationState>(run->st);
    std::vector<std::vector<LineCall>> sweeps;
    bool faithful = false; // replaying the lines through drawLine gave the sweeps' own screens

    CrawlRecording();
    void rewind();
};

// One recording for the whole benchmark run.
CrawlRecording& crawlRecording();

// Seconds spent on our sweeps and on the other drawing of them, and how many sweeps each drew.
struct InTurn {
    double ours = 0, theirs = 0, sweeps = 0;
};

// Our whole crawl sweeps (the worm steps with their arithmetic, not only the lines) and
// `theirs`, another drawing of the same recorded sweeps (given each sweep's number), taken in
// turn, `block` sweeps at a time, so that both meet the machine at the same moment. An
// iteration's time is one sweep of each. Every 60 sweeps the run is put back to its start,
// untimed.
InTurn timeInTurn(benchmark::State& state, CrawlRecording& rec, std::size_t block,
                  const std::function<void(std::size_t sweep)>& theirs);

} // namespace wormfall
