// Test helper: the keys a key action hands on, as the buffer's texts, and an extended key's text
// (a zero, then the scan code).
#pragma once

#include <string>
#include <vector>

#include "platform/keyboard/keyEvents.h"

namespace wormfall {

inline std::vector<std::string> keysOf(const KeyAction& action) {
    std::vector<std::string> keys;
    for (int i = 0; i < action.count; ++i) {
        const KeyBuffer::Key& key = action.keys[static_cast<std::size_t>(i)];
        keys.emplace_back(key.code, key.length);
    }
    return keys;
}

inline std::string extended(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

} // namespace wormfall
