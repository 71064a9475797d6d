// The animation's speed, said by the driver with each frame it presents. Each sweep of the crawl
// and of the fall is one frame at the crawl's rate; the rise places the figure 391 times in
// about three seconds. The real program sleeps out the rest of each period; the memory backend
// ignores them, and the recorder's GIF gives each frame its period.
#pragma once

namespace wormfall {

inline constexpr double crawlFramesPerSecond = 60.0;
inline constexpr double riseSeconds = 3.0;
inline constexpr int risePlacements = 391;
inline constexpr double riseStepsPerSecond = risePlacements / riseSeconds;

inline constexpr double crawlFrameSeconds = 1.0 / crawlFramesPerSecond; // also the hop's
inline constexpr double fallSweepSeconds = crawlFrameSeconds;
inline constexpr double riseStepSeconds = 1.0 / riseStepsPerSecond;
inline constexpr double unpaced = 0.0; // shown and gone on at once: the credit, the end

} // namespace wormfall
