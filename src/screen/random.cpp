#include <cstring>

#include "Services.h"

namespace wormfall {

float random(std::uint32_t& state) {
    state = (state * 16598013u + 12820163u) & 0xFFFFFFu;
    // Exact: a 24-bit whole number divided by 2^24 is a single without rounding.
    return static_cast<float>(state) / 16777216.0f;
}

void seedRandom(std::uint32_t& state, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint32_t mixed = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFF);
    state = (state & 0xFFu) | (mixed << 8);
}

} // namespace wormfall
