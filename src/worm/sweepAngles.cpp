// Kept for the sweep's guard: 11.2 times the SDL peer with it, 10.0-10.4 without (rounds to 9.5).
// prepareSweep: all the worms' cosines and sines of a sweep in one pass over vector lanes,
// instead of one worm step at a time, each waiting for its own.
#include <algorithm>
#include <span>

#include "screen/singleTrigLanes.h"
#include "sweepAngles.h"
#include "worm.h"

namespace wormfall {

void prepareSweep(AnimationState& st) {
    SweepAngles& table = st.sweepAngles;
    const WormTable& w = st.worms;
    const int worms = std::clamp(st.wormCount, 0, maxWorms);
    for (int i = 1; i <= worms; ++i) {
        const auto k = static_cast<std::size_t>(2 * (i - 1));
        table.angle[k] = axisAngle(w.turnSign[i], st.turnAngle, w.heading[i]);
        table.angle[k + 1] = swingAngle(w.wavePhase[i], st.waveClock);
    }
    const auto n = static_cast<std::size_t>(2 * worms);
    cosSinSingles(std::span(table.angle).first(n), std::span(table.cos).first(n),
                  std::span(table.sin).first(n));
    table.worms = worms;
    table.taken = 0;
}

} // namespace wormfall
