// An extended key as the keyboard buffer holds it: a zero, then the PC's scan code.
#pragma once

#include <string>

namespace wormfall {

inline std::string extended(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

} // namespace wormfall
