// The speed reference: the same crawl sweeps drawn with SDL2's software renderer on a 640 x 480
// surface, one SDL_RenderDrawLine per line call with the same end points and colours, and our
// own line service replaying them. Its pixels differ from ours; only its speed is compared. The
// only benchmark file that knows SDL.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/present/palette.h"
#include "primedRun.h"
#include "screen/Draw.h"

namespace wormfall {
namespace {

// A software renderer on a surface of `depth` bits (8: indexed with the 16 colours; 32: ARGB).
struct Peer {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    explicit Peer(int depth) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, depth,
                                                 depth == 8 ? SDL_PIXELFORMAT_INDEX8
                                                            : SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return;
        if (depth == 8) {
            SDL_Color colours[16];
            for (int c = 0; c < 16; ++c)
                colours[c] = {vgaPalette[static_cast<std::size_t>(c)].red,
                              vgaPalette[static_cast<std::size_t>(c)].green,
                              vgaPalette[static_cast<std::size_t>(c)].blue, 255};
            SDL_SetPaletteColors(surface->format->palette, colours, 0, 16);
        }
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Peer() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    void drawSweep(const std::vector<LineCall>& calls) {
        for (const LineCall& c : calls) {
            const VgaColour& v = vgaPalette[c.colour];
            SDL_SetRenderDrawColor(renderer, v.red, v.green, v.blue, 255);
            SDL_RenderDrawLine(renderer, c.x1, c.y1, c.x2, c.y2);
        }
        SDL_RenderFlush(renderer); // every line on the surface before the sweep counts as done
    }
};

bool ready(benchmark::State& state, const Peer* peer) {
    if (!crawlRecording().faithful) {
        state.SkipWithError("the recorded lines do not give the sweeps' screens");
        return false;
    }
    if (peer && !peer->renderer) {
        state.SkipWithError(SDL_GetError());
        return false;
    }
    return true;
}

void setSweepCounters(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations());
    state.counters["lines"] = benchmark::Counter(500.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void sdlPeerCrawlSweep(benchmark::State& state) {
    Peer peer(static_cast<int>(state.range(0)));
    if (!ready(state, &peer)) return;
    const auto& sweeps = crawlRecording().sweeps;
    std::size_t f = 0;
    for (auto _ : state) {
        peer.drawSweep(sweeps[f]);
        if (++f == sweeps.size()) f = 0;
    }
    setSweepCounters(state);
}

// The same recorded line calls through our own drawLine: the line services side by side.
void lineReplayCrawlSweep(benchmark::State& state) {
    if (!ready(state, nullptr)) return;
    const auto& sweeps = crawlRecording().sweeps;
    auto screen = std::make_unique<Screen>(*crawlRecording().startScreen);
    std::size_t f = 0;
    for (auto _ : state) {
        for (const LineCall& c : sweeps[f])
            drawLine(*screen, c.x1, c.y1, c.x2, c.y2, c.colour);
        if (++f == sweeps.size()) f = 0;
    }
    benchmark::DoNotOptimize(screen->pixels.data());
    setSweepCounters(state);
}

// Our whole crawl sweep and the peer drawing that sweep's lines, in turn, sweep by sweep.
void crawlSweepOverSdlPeer(benchmark::State& state) {
    Peer peer(static_cast<int>(state.range(0)));
    if (!ready(state, &peer)) return;
    CrawlRecording& rec = crawlRecording();
    const InTurn t =
        timeInTurn(state, rec, 1, [&](std::size_t sweep) { peer.drawSweep(rec.sweeps[sweep]); });
    state.counters["oursPerSecond"] = t.sweeps / t.ours;
    state.counters["peerPerSecond"] = t.sweeps / t.theirs;
    state.counters["ratio"] = t.theirs / t.ours;
}

BENCHMARK(sdlPeerCrawlSweep)->Arg(8)->Arg(32);
BENCHMARK(lineReplayCrawlSweep);
BENCHMARK(crawlSweepOverSdlPeer)->Arg(8)->Arg(32)->UseManualTime();

} // namespace
} // namespace wormfall
