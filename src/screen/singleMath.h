// Single-precision cosine and sine: computed in double from the single argument and rounded
// once, which gives the same values with any compiler on the same C library, so runs repeat.
#pragma once

#include <cmath>

namespace wormfall {

inline float cosSingle(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
inline float sinSingle(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}

} // namespace wormfall
