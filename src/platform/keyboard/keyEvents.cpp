/*
 * Translates key presses and typed text into KeyAction values, and applies those to the input
 * state. Translation touches no shared state; only applyKeyAction changes the buffer and the
 * pending flags. A press that yields nothing here may still yield keys through its text.
 */
#include "keyEvents.h"

#include "screen/cp437.h"

namespace wormfall {
namespace {

KeyAction oneKey(unsigned char code) {
    KeyAction action{KeyActionKind::keys, 1, {}};
    action.keys[0].code[0] = static_cast<char>(code);
    action.keys[0].length = 1;
    return action;
}

KeyAction extendedKey(unsigned char scanCode) {
    KeyAction action{KeyActionKind::keys, 1, {}};
    // The leading zero marks an extended key, so the length must travel with the code: read as a C
    // string it would be empty.
    action.keys[0].code[0] = 0;
    action.keys[0].code[1] = static_cast<char>(scanCode);
    action.keys[0].length = 2;
    return action;
}

// 1 for A ... 26 for Z: the layout's letter, else the letter of the key's place; 0 for none.
int controlCode(const KeyPress& press) {
    // The printed letter wins over the place: 'a' on the Q key gives 1, not 17. The fallback below
    // needs PcKey's a to z to be consecutive.
    if (press.letter >= 'a' && press.letter <= 'z') return press.letter - 'a' + 1;
    if (press.key >= PcKey::a && press.key <= PcKey::z)
        return static_cast<int>(press.key) - static_cast<int>(PcKey::a) + 1;
    return 0;
}

} // namespace

KeyAction translateKeyPress(const KeyPress& press) {
    const PcKeyCodes& codes = pcKeyCodes(press.key);
    const KeyModifiers& held = press.modifiers;
    // Tested first, because a key's ordinary code would otherwise be returned before Ctrl was
    // looked at.
    if (held.ctrl && codes.breaksWithCtrl) return {KeyActionKind::breakKey, 0, {}};
    if (codes.character) return oneKey(codes.character);
    if (codes.scanCode) return extendedKey(codes.scanCode);
    // With NumLock on, this falls through and the digit arrives as text.
    if (codes.withoutNumLock != PcKey::other && !held.numLock)
        return extendedKey(pcKeyCodes(codes.withoutNumLock).scanCode);
    // Alt is settled before Ctrl, so Ctrl+Alt with a letter gives the Alt code and no control
    // character.
    if (held.alt) {
        if (codes.altScanCode) return extendedKey(codes.altScanCode);
        return {};
    }
    if (held.ctrl) {
        if (const int code = controlCode(press)) return oneKey(static_cast<unsigned char>(code));
    }
    return {};
}

KeyAction translateText(std::string_view utf8, KeyModifiers held) {
    // SDL on X11 sends the text of Alt+letter as well; that key came as an Alt code already.
    if (held.alt) return {};
    KeyAction action{KeyActionKind::keys, 0, {}};
    char codes[maxTypedKeys];
    action.count = cp437FromUtf8(utf8, codes, maxTypedKeys);
    for (int i = 0; i < action.count; ++i) {
        action.keys[static_cast<std::size_t>(i)].code[0] = codes[i];
        action.keys[static_cast<std::size_t>(i)].length = 1;
    }
    // Text with no usable character becomes no action, not a keys action with a count of zero.
    if (action.count == 0) action.kind = KeyActionKind::none;
    return action;
}

KeyAction closeRequest() {
    return {KeyActionKind::quit, 0, {}};
}

bool applyKeyAction(const KeyAction& action, Input& input) {
    switch (action.kind) {
    case KeyActionKind::keys:
        for (int i = 0; i < action.count; ++i) {
            const KeyBuffer::Key& key = action.keys[static_cast<std::size_t>(i)];
            pushKey(input.keys, std::string_view(key.code, key.length));
        }
        return false;
    case KeyActionKind::breakKey:
        // Keys already buffered stay there; showBreak empties the buffer later.
        input.breakPending = true;
        return true;
    case KeyActionKind::quit:
        input.quitPending = true;
        return false;
    case KeyActionKind::none:
        return false;
    }
    return false;
}

} // namespace wormfall
