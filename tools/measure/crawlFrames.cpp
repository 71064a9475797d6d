// The crawl's cost in the desktop build and in the web build (web-crawl-frames.sh builds this
// for both and runs the WebAssembly one under node): crawl frames from noon, as the program runs
// them on the memory backend (the 50 worm steps, the nudge and the poll), after a second of
// crawl, timed in rounds of 20,000. Prints one line per round: microseconds per frame.
//   crawlFrames [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "driver/AnimationState.h"
#include "driver/phases.h"
#include "platform/memory/MemoryPlatform.h"
#include "screen/Services.h"

int main(int argc, char** argv) {
    using namespace wormfall;
    using Clock = std::chrono::steady_clock;
    constexpr int framesPerRound = 20000;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    MemorySetup setup;
    setup.timeOfDay = 43200.0;
    setup.maxFrames = 2000000000;
    auto platform = std::make_unique<MemoryPlatform>(setup);
    // Large: the screen alone is 300 KB, beyond the web build's stack.
    auto sv = std::make_unique<Services>();
    auto st = std::make_unique<AnimationState>();
    useMemoryPlatform(*sv, *platform);
    startUp(*sv, *st);
    fillWormTable(*sv, *st);
    primingSweep(*sv, *st);
    for (int frame = 0; frame < 60; ++frame)
        crawlFrame(*sv, *st);
    for (int round = 0; round < rounds; ++round) {
        const Clock::time_point started = Clock::now();
        for (int frame = 0; frame < framesPerRound; ++frame)
            crawlFrame(*sv, *st);
        const std::chrono::duration<double, std::micro> spent = Clock::now() - started;
        std::printf("%.2f\n", spent.count() / framesPerRound);
    }
    return 0;
}
