/*
 * Picks a frame's end by counting on from the previous deadline or afresh from now.
 */
#include "frameDeadline.h"

namespace wormfall {

FrameClock::time_point nextDeadline(std::optional<FrameClock::time_point> previous,
                                    FrameClock::duration period, FrameClock::time_point now) {
    // The comparison is strict: exactly 100 ms late still keeps the old count.
    if (!previous || *previous + period < now - greatestFrameLag) return now + period;
    return *previous + period;
}

} // namespace wormfall
