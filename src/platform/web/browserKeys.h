// A browser's key events as the keyboard's rules take them (platform/keyboard): the key's place
// from KeyboardEvent.code ("KeyA", "Digit1", "F5", "Numpad7", "ArrowUp", "Pause", ...), the
// letter from KeyboardEvent.key. Plain code, so the desktop build's tests check it too.
#pragma once

#include <string_view>

#include "platform/keyboard/keyEvents.h"

namespace wormfall {

// PcKey::other for a code that has no rule of its own (Shift, Space, punctuation, ...).
PcKey pcKeyOfCode(std::string_view code);

// A keydown: its code, the event's `key` when that is one character (else empty), the modifiers.
struct BrowserKey {
    std::string_view code;
    std::string_view key;
    KeyModifiers modifiers;
};

// What the keydown gives: its press and then, when `key` is one character and Ctrl is not held,
// that character as typed text. Returns true when it asked for a break.
bool applyBrowserKey(const BrowserKey& event, Input& input);

} // namespace wormfall
