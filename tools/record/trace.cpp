#include "trace.h"

#include <cmath>
#include <cstdio>

#include "screen/Draw.h"

namespace wormfall {
namespace {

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

void field(std::string& out, const char* name, const std::string& value, bool last = false) {
    out += "  \"";
    out += name;
    out += "\": ";
    out += value;
    out += last ? "\n" : ",\n";
}

std::string wormsJson(const PrimedCopy& primed) {
    if (!primed.seen) return "null";
    const WormTable& w = primed.worms;
    std::string out = "[\n";
    for (int i = 1; i <= primed.wormCount; ++i) {
        out += "    {\"worm\": " + std::to_string(i) +
               ", \"heading\": " + jsonNumber(w.heading[i]) +
               ", \"wavePhase\": " + jsonNumber(w.wavePhase[i]) +
               ", \"anchorX\": " + jsonNumber(w.anchorX[i]) +
               ", \"anchorY\": " + jsonNumber(w.anchorY[i]) +
               ", \"turnSign\": " + jsonNumber(w.turnSign[i]) +
               ", \"colour\": " + jsonNumber(w.colour[i]) + "}";
        out += i < primed.wormCount ? ",\n" : "\n";
    }
    return out + "  ]";
}

std::string tonesJson(const std::vector<ToneCall>& tones) {
    std::string out = "[";
    for (std::size_t t = 0; t < tones.size(); ++t) {
        if (t > 0) out += ", ";
        out += "{\"frequency\": " + std::to_string(tones[t].frequency) +
               ", \"seconds\": " + jsonNumber(tones[t].seconds) + "}";
    }
    return out + "]";
}

} // namespace

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u >= 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string traceJson(float timeOfDay, const PrimedCopy& primed, const AnimationState& st,
                      const std::vector<ToneCall>& tones, const RunResult& result) {
    const std::string none = "null";
    std::string out = "{\n";
    field(out, "timeOfDay", jsonNumber(timeOfDay));
    field(out, "worms", wormsJson(primed));
    field(out, "turnAngle", primed.seen ? jsonNumber(primed.turnAngle) : none);
    field(out, "waveClock", primed.seen ? jsonNumber(primed.waveClock) : none);
    field(out, "figureSprite", jsonString(hexBytes(st.figureSprite)));
    field(out, "crawlFrames", std::to_string(st.crawlFrames));
    field(out, "polledKey", jsonString(st.polledKey));
    field(out, "fallSweeps", std::to_string(st.fallSweeps));
    field(out, "landedCount", std::to_string(st.landedCount));
    field(out, "fallSpeed", jsonNumber(st.fallSpeed));
    field(out, "riseX", jsonNumber(st.riseX));
    field(out, "risePlacedX", std::to_string(roundToInt(st.riseX)));
    field(out, "placements", std::to_string(st.placements));
    field(out, "tones", tonesJson(tones));
    field(out, "status", std::to_string(result.status));
    field(out, "end", jsonString(endReasonName(result.reason)));
    field(out, "detail", jsonString(result.detail), true);
    return out + "}\n";
}

} // namespace wormfall
