// The tone as a PC speaker makes it: a square wave at a moderate level (about a fifth of full
// scale), whole samples from the first edge, ending on the silence level. The SDL backend plays
// these samples and the recorder writes them to a WAV file, so both sound the same.
#pragma once

#include <cstdint>
#include <vector>

namespace wormfall {

inline constexpr double clockTicksPerSecond = 18.2;
inline constexpr std::int16_t toneLevel = 6554; // a fifth of 32767

// round(seconds * sampleRate) samples; half-periods of sampleRate / (2 * frequency) samples,
// high first. The last sample is followed by silence (0), as the device plays nothing more.
std::vector<std::int16_t> squareWave(int frequency, double seconds, int sampleRate);

} // namespace wormfall
