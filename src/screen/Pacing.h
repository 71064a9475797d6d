// The animation's speed. Each sweep of the crawl and of the fall is one presented frame at the
// crawl's rate; the rise places the figure 391 times in about three seconds. The real program
// sleeps out the rest of each period; the memory backend ignores these.
#pragma once

#include "Moment.h"

namespace wormfall {

inline constexpr double crawlFramesPerSecond = 60.0;
inline constexpr double fallSweepsPerSecond = crawlFramesPerSecond;
inline constexpr double riseSeconds = 3.0;
inline constexpr int risePlacements = 391;
inline constexpr double riseStepsPerSecond = risePlacements / riseSeconds;

// Seconds one presented frame of this phase should last; 0 for moments that are not paced.
inline double framePeriod(Phase phase) {
    switch (phase) {
    case Phase::crawl:
    case Phase::hop:
        return 1.0 / crawlFramesPerSecond;
    case Phase::fall:
        return 1.0 / fallSweepsPerSecond;
    case Phase::rise:
        return 1.0 / riseStepsPerSecond;
    default:
        return 0.0;
    }
}

} // namespace wormfall
