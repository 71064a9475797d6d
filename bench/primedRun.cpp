#include "primedRun.h"

#include "driver/phases.h"
#include "screen/Draw.h"
#include "worm/worm.h"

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

void crawlSweep(PrimedRun& run) {
    AnimationState& st = run.st;
    const WormTable& w = st.worms;
    st.turnAngle = st.turnAngle + 0.08f;
    if (st.turnAngle > 6.28f) st.turnAngle = 0;
    st.waveClock = st.waveClock + 0.2f;
    prepareSweep(st);
    for (int i = 1; i <= st.wormCount; ++i)
        drawWorm(run.sv, st, w.anchorX[i], w.anchorY[i], 5, 5, 7, w.heading[i], w.wavePhase[i],
                 w.turnSign[i], w.colour[i]);
}

std::vector<LineCall> recordCrawlSweep(PrimedRun& run) {
    const BodyRing before = run.st.ring;
    crawlSweep(run);
    const BodyRing& after = run.st.ring;
    std::vector<LineCall> calls;
    calls.reserve(500);
    for (int i = 1; i <= run.st.wormCount; ++i) {
        const auto colour = static_cast<std::uint8_t>(roundToInt(run.st.worms.colour[i]));
        for (int j = 1; j <= 5; ++j) {
            const auto s = static_cast<std::size_t>(5 * (i - 1) + j);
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
        crawlSweep(*run);
        for (const LineCall& c : calls)
            drawLine(*replay, c.x1, c.y1, c.x2, c.y2, c.colour);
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

} // namespace wormfall
