#include "trace.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "jsonReals.h"
#include "screen/Draw.h"

namespace wormfall {
namespace {

using Json = nlohmann::ordered_json;

std::string hexBytes(const FigureSprite& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
    }
    return hex;
}

// The document's reals are doubles, written in the shortest text that gives the double back. A
// single widened to a double would show digits the single does not have (1.57f as
// 1.5700000524520874), so it goes in as the double nearest its own shortest text, whose shortest
// text is that one.
Json single(float value) {
    if (!std::isfinite(value)) return nullptr;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double nearest = 0;
    std::from_chars(text, written.ptr, nearest);
    return nearest;
}

// Key texts are bytes (an extended key is a zero and a scan code up to 134); each byte is kept as
// the character of that number, which the file writes as \u00XX.
std::string bytesAsCharacters(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xc0 | b >> 6);
            text += static_cast<char>(0x80 | (b & 0x3f));
        }
    }
    return text;
}

Json wormsJson(const PrimedCopy& primed) {
    if (!primed.seen) return nullptr;
    const WormTable& w = primed.worms;
    Json rows = Json::array();
    for (int i = 1; i <= primed.wormCount; ++i)
        rows.push_back({{"worm", i},
                        {"heading", single(w.heading[i])},
                        {"wavePhase", single(w.wavePhase[i])},
                        {"anchorX", single(w.anchorX[i])},
                        {"anchorY", single(w.anchorY[i])},
                        {"turnSign", single(w.turnSign[i])},
                        {"colour", single(w.colour[i])}});
    return rows;
}

Json tonesJson(const std::vector<ToneCall>& tones) {
    Json calls = Json::array();
    for (const ToneCall& tone : tones)
        calls.push_back({{"frequency", tone.frequency}, {"seconds", tone.seconds}});
    return calls;
}

} // namespace

std::string traceJson(float timeOfDay, const PrimedCopy& primed, const AnimationState& st,
                      const std::vector<ToneCall>& tones, const RunResult& result) {
    Json trace;
    trace["timeOfDay"] = single(timeOfDay);
    trace["worms"] = wormsJson(primed);
    trace["turnAngle"] = primed.seen ? single(primed.turnAngle) : nullptr;
    trace["waveClock"] = primed.seen ? single(primed.waveClock) : nullptr;
    trace["figureSprite"] = hexBytes(st.figureSprite);
    trace["crawlFrames"] = st.crawlFrames;
    trace["polledKey"] = bytesAsCharacters(st.polledKey);
    trace["fallSweeps"] = st.fallSweeps;
    trace["landedCount"] = st.landedCount;
    trace["fallSpeed"] = single(st.fallSpeed);
    trace["riseX"] = single(st.riseX);
    trace["risePlacedX"] = roundToInt(st.riseX);
    trace["placements"] = st.placements;
    trace["tones"] = tonesJson(tones);
    trace["status"] = result.status;
    trace["end"] = endReasonName(result.reason);
    trace["detail"] = bytesAsCharacters(result.detail);
    return withShortestReals(trace.dump(2, ' ', true)) + "\n";
}

} // namespace wormfall
