#include "squareWave.h"

#include <cmath>

namespace wormfall {

std::vector<std::int16_t> squareWave(int frequency, double seconds, int sampleRate) {
    if (frequency <= 0 || seconds <= 0 || sampleRate <= 0) return {};
    const auto count = static_cast<std::size_t>(std::lround(seconds * sampleRate));
    std::vector<std::int16_t> samples(count);
    // The phase is counted in whole samples times the frequency, so long tones do not drift.
    const std::int64_t period = sampleRate; // in units of 1 / frequency samples
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t phase = (static_cast<std::int64_t>(i) * frequency * 2) % (2 * period);
        samples[i] = phase < period ? toneLevel : static_cast<std::int16_t>(-toneLevel);
    }
    return samples;
}

} // namespace wormfall
