// The worm step's two angles, and their cosines and sines, from the sweep's table or worked out
// on the spot: the same singles either way.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "driver/AnimationState.h"
#include "screen/singleTrig.h"

namespace wormfall {

// The body axis's angle and the wave's swing angle of one worm step.
inline float axisAngle(float turnSign, float turnAngle, float heading) {
    return turnSign * turnAngle + heading;
}
inline float swingAngle(float wavePhase, float waveClock) {
    return wavePhase + waveClock;
}

struct WormTrig {
    CosSin axis;
    float swing; // the swing angle's cosine
};

[[gnu::noinline]] inline WormTrig wormTrigWorkedOut(float axis, float swing) {
    return {cosSinSingle(axis), cosSinSingle(swing).cos};
}

// The table's next entry when it holds exactly these angles (compared bit for bit, so that even
// the sign of a zero is the entry's), else the cosines and sines worked out here. Each step takes
// an entry, used or not, so the k-th step after prepareSweep meets entry k.
[[gnu::always_inline]] inline WormTrig wormTrig(SweepAngles& table, float axis, float swing) {
    if (table.taken < table.worms) {
        const auto k = static_cast<std::size_t>(2 * table.taken++);
        if (std::bit_cast<std::uint32_t>(table.angle[k]) == std::bit_cast<std::uint32_t>(axis) &&
            std::bit_cast<std::uint32_t>(table.angle[k + 1]) == std::bit_cast<std::uint32_t>(swing))
            return {{table.cos[k], table.sin[k]}, table.cos[k + 1]};
    }
    return wormTrigWorkedOut(axis, swing);
}

} // namespace wormfall
