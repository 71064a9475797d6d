// Kept for the sweep's guard: 11.2 times the SDL peer with it, 10.0-10.4 without (rounds to 9.5).
// cosSinSingles: cosSinSingle for many arguments at once, several in the lanes of one vector, for
// the worm step's angles of a whole sweep. Every path gives exactly cosSinSingle's singles.
#pragma once

#include <span>

namespace wormfall {

// The paths: one argument at a time, and two lanes (the compilers' own vectors, on any target).
enum class TrigLanes { one, two };

// cos[k] and sin[k] become the cosine and sine of angles[k], as cosSinSingle gives them; the
// spans have the same length.
void cosSinSingles(TrigLanes lanes, std::span<const float> angles, std::span<float> cos,
                   std::span<float> sin);
inline void cosSinSingles(std::span<const float> angles, std::span<float> cos,
                          std::span<float> sin) {
    cosSinSingles(TrigLanes::two, angles, cos, sin);
}

} // namespace wormfall
