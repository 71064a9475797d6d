// The keys of the PC's keyboard that its buffer has a rule for, by their place on the keyboard,
// and the one table of what each gives: a character (Enter is 13), an extended key (a zero and
// the scan code: Up is 0, 72), the scan code Alt with it gives (Alt+X is 0, 45), the editing
// key a keypad key is with NumLock off, a break with Ctrl, and the name the recorder calls it.
// A backend maps its own key identity onto PcKey (SDL's scancode, a browser's `event.code`:
// "KeyA" is PcKey::a, "Numpad7" PcKey::keypad7, "ArrowUp" PcKey::up, ...); keyEvents.h applies
// the rules.
#pragma once

#include <string_view>

namespace wormfall {

// Letters, digits, function keys and the keypad's digits each run in order, so a backend whose
// codes run the same way can map them by offset.
// clang-format off
enum class PcKey : unsigned char {
    other, // a key without a rule of its own: Shift, Space, punctuation, ...
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9, digit0,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    keypad1, keypad2, keypad3, keypad4, keypad5, keypad6, keypad7, keypad8, keypad9, keypad0,
    keypadPeriod, keypadEnter,
    enter, escape, backspace, tab,
    home, up, pageUp, left, right, end, down, pageDown, insert, deleteKey,
    pause, scrollLock,
};
// clang-format on

constexpr int pcKeyCount = static_cast<int>(PcKey::scrollLock) + 1;

struct PcKeyCodes {
    // What the recorder's --key calls it (a letter or digit with "alt-" or "ctrl-" before it);
    // empty for a key it has no name for.
    std::string_view name;
    unsigned char character = 0;         // a press puts this one character in the buffer, 0: none
    unsigned char scanCode = 0;          // a press puts a zero and this code in the buffer, 0: none
    unsigned char altScanCode = 0;       // Alt with the key puts a zero and this code, 0: none
    PcKey withoutNumLock = PcKey::other; // a keypad key: the editing key it is with NumLock off
    bool breaksWithCtrl = false;         // Ctrl with it asks for a break (Ctrl+Break)
};

const PcKeyCodes& pcKeyCodes(PcKey key);

// The key the recorder's name stands for (in lower case), PcKey::other when none has it.
PcKey pcKeyNamed(std::string_view name);

} // namespace wormfall
