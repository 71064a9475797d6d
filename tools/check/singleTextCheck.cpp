// The exhaustive check behind trace.json's numbers: for every finite single, the double nearest
// its shortest text (std::to_chars), dumped by nlohmann-json and written again by
// withShortestReals, is exactly that text, and the text reads back (strtof) as the single.
// Counts the singles whose text nlohmann-json alone writes with more digits, too.
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/record/jsonReals.h"

namespace {

// The digits from the first non-zero one to the last non-zero one before any exponent.
std::size_t significantDigits(const std::string& text) {
    const std::string mantissa = text.substr(0, text.find_first_of("eE"));
    std::string digits;
    for (char c : mantissa)
        if (c >= '0' && c <= '9') digits += c;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 1;
    return digits.find_last_not_of('0') - first + 1;
}

} // namespace

int main(int argc, char** argv) {
    const unsigned threads =
        argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : std::thread::hardware_concurrency();
    std::atomic<unsigned long> checked{0}, wrong{0}, longerAlone{0}, inRange{0}, longerInRange{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            unsigned long mine = 0, bad = 0, longer = 0, range = 0, longerRange = 0;
            char text[64];
            for (unsigned long bits = t; bits < (1ul << 32); bits += threads) {
                const auto pattern = static_cast<std::uint32_t>(bits);
                float single = 0;
                std::memcpy(&single, &pattern, sizeof single);
                if (!std::isfinite(single)) continue;
                char* end = std::to_chars(text, text + sizeof text, single).ptr;
                *end = 0;
                double nearest = 0;
                std::from_chars(text, end, nearest);
                const std::string alone = nlohmann::json(nearest).dump();
                const std::string written = wormfall::withShortestReals(alone);
                ++mine;
                if (written != text || std::strtof(written.c_str(), nullptr) != single) {
                    if (bad++ < 5) std::printf("%s written as %s\n", text, written.c_str());
                }
                const bool more = significantDigits(alone) > significantDigits(text);
                longer += more;
                // Where the trace's values lie: the screen's coordinates, angles, speeds.
                if (std::fabs(single) >= 0.001f && std::fabs(single) < 1000.0f) {
                    ++range;
                    longerRange += more;
                }
            }
            checked += mine;
            wrong += bad;
            longerAlone += longer;
            inRange += range;
            longerInRange += longerRange;
        });
    for (std::thread& worker : pool)
        worker.join();
    std::printf("%lu finite singles: %lu not written in their shortest text\n"
                "nlohmann-json alone writes %lu with more digits; %lu of the %lu from 0.001 to "
                "below 1000\n",
                checked.load(), wrong.load(), longerAlone.load(), longerInRange.load(),
                inRange.load());
    return wrong == 0 ? 0 : 1;
}
