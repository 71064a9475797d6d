// Keys for a memory backend's script, as the tests write them.
#pragma once

#include <string>
#include <utility>

#include "extendedKey.h"
#include "platform/memory/MemoryPlatform.h"

namespace wormfall {

inline ScriptedKey keyAt(Moment moment, std::string text) {
    return {moment, false, std::move(text), false};
}
inline ScriptedKey breakAt(Moment moment) {
    return {moment, false, {}, true};
}
// Typed when the credit's waitKey finds the buffer empty.
inline ScriptedKey waitKeyOf(std::string text) {
    return {{}, true, std::move(text), false};
}
} // namespace wormfall
