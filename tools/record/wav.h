// The tone as a WAV file: 16-bit mono PCM, little-endian, the samples the SDL backend plays.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/memory/MemoryPlatform.h"

namespace wormfall {

inline constexpr int wavSampleRate = 48000;

// The samples of every tone of the run, one after the other, each from squareWave.
std::vector<std::int16_t> toneSamples(const std::vector<ToneCall>& tones, int sampleRate);

// The whole file's bytes: the RIFF header, then the samples.
std::vector<std::uint8_t> wavBytes(std::span<const std::int16_t> samples, int sampleRate);

} // namespace wormfall
