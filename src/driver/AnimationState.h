// The shared animation state: the worm table, the shared scalars, the body ring, the figure
// sprite and the finale's own values. Plain data that lives for the whole run; the driver, the
// worm step and the finale work on one of these, and a test simply makes a fresh one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace wormfall {

inline constexpr int maxWorms = 50;
inline constexpr int ringSlots = 10001; // indices 0..10000
inline constexpr int figureSpriteBytes = 448;

struct WormTable {
    // Entry i is worm i (1..wormCount); entry 0 exists and is never used.
    std::array<float, maxWorms + 1> heading{};
    std::array<float, maxWorms + 1> wavePhase{};
    std::array<float, maxWorms + 1> anchorX{};
    std::array<float, maxWorms + 1> anchorY{};
    std::array<float, maxWorms + 1> turnSign{};
    std::array<float, maxWorms + 1> colour{};
};

struct BodyRing {
    // Slot 5 * (i - 1) + j holds body point j of worm i as last drawn.
    std::array<std::int16_t, ringSlots> ringX{};
    std::array<std::int16_t, ringSlots> ringY{};
};

// The worm steps' angles for the sweep about to be drawn, with their cosines and sines, worked
// out for all worms at once by prepareSweep. The steps take the entries in turn and use one only
// when their own angles are exactly the entry's, so a table left from another sweep, or a step
// out of turn, merely works its own out.
struct SweepAngles {
    int worms = 0; // entries for worms 1 to worms
    int taken = 0; // entries the steps have taken since prepareSweep
    // Worm i's axis angle at 2 (i - 1), its swing angle at 2 (i - 1) + 1.
    std::array<float, 2 * maxWorms> angle{}, cos{}, sin{};
};

using FigureSprite = std::array<std::uint8_t, figureSpriteBytes>;

struct AnimationState {
    int wormCount = 0; // 50 once start-up has begun; stored as an int, its values being whole
    float turnAngle = 0;
    float waveClock = 0;
    int ringCursor = 0; // the last ring slot used; stored as an int, its values being whole
    std::string polledKey;
    WormTable worms;
    BodyRing ring;
    SweepAngles sweepAngles;
    FigureSprite figureSprite{};

    // The finale's own.
    float fallSpeed = 0;
    int landedCount = 0;
    float riseX = 0;
    float riseY = 0;

    // Counts of the frames, sweeps and placements so far: they number the moments (crawl:N,
    // fall:N, rise:N) that the driver names, and the recorder's trace reports them.
    int crawlFrames = 0;
    int fallSweeps = 0;
    int placements = 0;
};

} // namespace wormfall
