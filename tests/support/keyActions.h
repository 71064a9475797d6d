// Test helper: the keys a key action hands on, as the buffer's texts.
#pragma once

#include <string>
#include <vector>

#include "extendedKey.h"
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

} // namespace wormfall
