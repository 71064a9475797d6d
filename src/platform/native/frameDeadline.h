// When a paced frame ends: the previous frame's deadline plus this frame's period, so that the
// frames keep an even rate whatever each one took to draw. When that moment is already long
// past (a slow moment, a wait for a key, the process stopped by SIGSTOP and continued later)
// the count starts afresh from now instead, so that no burst of catch-up frames follows.
#pragma once

#include <chrono>
#include <optional>

namespace wormfall {

using FrameClock = std::chrono::steady_clock;

// Late by more than this, a frame starts the count of deadlines afresh.
inline constexpr FrameClock::duration greatestFrameLag = std::chrono::milliseconds(100);

// `previous`: the last paced frame's deadline, none before the first paced frame.
FrameClock::time_point nextDeadline(std::optional<FrameClock::time_point> previous,
                                    FrameClock::duration period, FrameClock::time_point now);

} // namespace wormfall
