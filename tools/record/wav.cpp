/*
 * Turns the recorded tone calls into one run of samples, then lays those samples behind a 44-byte
 * header built field by field through the little-endian writers.
 */
#include "wav.h"

#include "screen/squareWave.h"

namespace wormfall {
namespace {

// Low byte first whatever the host's own order: 0x1234 goes out as 34 12. Bits above the sixteenth
// are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// The array of five holds four letters and the closing zero, which is not written.
void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<std::uint8_t>(tag[k]));
}

} // namespace

std::vector<std::int16_t> toneSamples(const std::vector<ToneCall>& tones, int sampleRate) {
    std::vector<std::int16_t> samples;
    for (const ToneCall& tone : tones) {
        for (std::int16_t s : squareWave(tone.frequency, tone.seconds, sampleRate))
            samples.push_back(s);
    }
    return samples;
}

std::vector<std::uint8_t> wavBytes(std::span<const std::int16_t> samples, int sampleRate) {
    constexpr std::uint32_t bytesPerSample = 2;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * bytesPerSample);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and itself, so 44 - 8 = 36 plus the samples.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 48000 samples give 96000.
    put32(out, static_cast<std::uint32_t>(sampleRate) * bytesPerSample);
    put16(out, bytesPerSample);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::int16_t s : samples)
        put16(out, static_cast<std::uint16_t>(s));
    return out;
}

} // namespace wormfall
