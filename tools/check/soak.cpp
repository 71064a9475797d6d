// wormfall-soak: a long crawl on the in-memory backend, far past the frame at which the wave
// clock stops changing (2^22, where adding 0.2 no longer moves a single). One state and one
// screen run crawlFrame directly, with no key ever typed. After each million frames it checks
// that every lit pixel lies on a body the ring holds now, in that worm's colour (an erase that
// missed would leave a stray pixel behind), and that the resident memory has not grown; it
// prints the figures as it goes.
//
//   wormfall-soak [FRAMES [TIME_OF_DAY]]   (defaults: 20000000 frames, 43200)
//
// Exits with 0 when every check held, 1 otherwise, 2 for malformed arguments.
#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "driver/phases.h"
#include "platform/memory/MemoryPlatform.h"
#include "screen/Draw.h"

namespace wormfall {
namespace {

constexpr long checkEvery = 1000000;
// Growth of the resident set past the figure after the first million that still counts as
// flat: a few pages that a late first use of some code or stack may touch.
constexpr long rssSlackKiB = 64;

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
    return -1;
}

// One bit per colour for every pixel: which worms' current bodies, drawn again from the ring,
// cover it.
using Coverage = std::array<std::uint16_t, screenWidth * screenHeight>;

void coverBodies(const AnimationState& st, Coverage& coverage, Screen& scratch) {
    coverage.fill(0);
    for (int i = 1; i <= st.wormCount; ++i) {
        const int colour = roundToInt(st.worms.colour[i]);
        scratch.pixels.fill(0);
        const auto slot = [&](int j) { return static_cast<std::size_t>(5 * (i - 1) + j); };
        int prevX = st.ring.ringX[slot(1)], prevY = st.ring.ringY[slot(1)];
        for (int j = 1; j <= 5; ++j) {
            const int x = st.ring.ringX[slot(j)], y = st.ring.ringY[slot(j)];
            drawLine(scratch, prevX, prevY, x, y, 1);
            prevX = x;
            prevY = y;
        }
        for (std::size_t p = 0; p < scratch.pixels.size(); ++p)
            if (scratch.pixels[p] != 0) coverage[p] |= static_cast<std::uint16_t>(1u << colour);
    }
}

struct PixelCount {
    long lit = 0;
    long stray = 0;
};

PixelCount countStray(const Screen& screen, const Coverage& coverage) {
    PixelCount count;
    for (std::size_t p = 0; p < screen.pixels.size(); ++p) {
        const std::uint8_t colour = screen.pixels[p];
        if (colour == 0) continue;
        ++count.lit;
        if (!(coverage[p] & (1u << colour))) ++count.stray;
    }
    return count;
}

bool parseCount(const char* text, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 1 || v > INT_MAX) return false;
    out = v;
    return true;
}

bool parseTimeOfDay(const char* text, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= 0 && v < 86400)) return false;
    out = v;
    return true;
}

int soak(long frames, double timeOfDay) {
    MemorySetup setup;
    setup.timeOfDay = timeOfDay;
    setup.maxFrames = INT_MAX;
    MemoryPlatform platform(setup);
    auto sv = std::make_unique<Services>();
    auto st = std::make_unique<AnimationState>();
    auto coverage = std::make_unique<Coverage>();
    auto scratch = std::make_unique<Screen>();
    useMemoryPlatform(*sv, platform);

    startUp(*sv, *st);
    fillWormTable(*sv, *st);
    primingSweep(*sv, *st);
    coverBodies(*st, *coverage, *scratch); // touches the check's own memory before the baseline

    const long rssStart = residentKiB();
    long rssFirst = -1, rssPeak = rssStart;
    long lastWaveChange = 0;
    bool ok = true;
    std::printf("soak: %ld crawl frames, time of day %.2f, RSS at start %ld KiB\n", frames,
                timeOfDay, rssStart);
    std::printf("%10s %9s %10s %9s %6s %6s %12s\n", "frames", "seconds", "frames/s", "RSS KiB",
                "lit", "stray", "waveClock");
    const auto start = std::chrono::steady_clock::now();
    auto lapStart = start;
    for (long frame = 1; frame <= frames; ++frame) {
        const float wave = st->waveClock;
        crawlFrame(*sv, *st);
        if (st->waveClock != wave) lastWaveChange = frame;
        if (!st->polledKey.empty()) {
            std::printf("soak: a key was polled at frame %ld, with none typed\n", frame);
            return 1;
        }
        if (frame % checkEvery != 0 && frame != frames) continue;

        const auto now = std::chrono::steady_clock::now();
        const double lap = std::chrono::duration<double>(now - lapStart).count();
        const double total = std::chrono::duration<double>(now - start).count();
        const long lapFrames = frame % checkEvery == 0 ? checkEvery : frame % checkEvery;
        coverBodies(*st, *coverage, *scratch);
        const PixelCount count = countStray(sv->screen, *coverage);
        const long rss = residentKiB();
        if (rssFirst < 0) rssFirst = rss;
        if (rss > rssPeak) rssPeak = rss;
        std::printf("%10ld %9.1f %10.0f %9ld %6ld %6ld %12.1f\n", frame, total, lapFrames / lap,
                    rss, count.lit, count.stray, static_cast<double>(st->waveClock));
        std::fflush(stdout);
        if (count.stray != 0 || count.lit == 0) ok = false;
        if (rss > rssFirst + rssSlackKiB) ok = false;
        lapStart = std::chrono::steady_clock::now(); // the check's own time is not counted
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soak: %ld frames in %.1f s (%.0f frames/s, checks included); the wave clock last "
                "changed at frame %ld and stands at %.1f\n",
                frames, seconds, frames / seconds, lastWaveChange,
                static_cast<double>(st->waveClock));
    std::printf("soak: RSS %ld KiB at start, %ld KiB after the first million, peak %ld KiB, "
                "%ld KiB at the end\n",
                rssStart, rssFirst, rssPeak, residentKiB());
    std::printf("soak: %s\n", ok ? "no stray pixel, memory flat" : "FAILED");
    return ok ? 0 : 1;
}

} // namespace
} // namespace wormfall

int main(int argc, char** argv) {
    long frames = 20000000;
    double timeOfDay = 43200;
    if (argc > 3 || (argc > 1 && !wormfall::parseCount(argv[1], frames)) ||
        (argc > 2 && !wormfall::parseTimeOfDay(argv[2], timeOfDay))) {
        std::fprintf(stderr, "usage: wormfall-soak [FRAMES [TIME_OF_DAY]]\n");
        return 2;
    }
    return wormfall::soak(frames, timeOfDay);
}
