// Key events turned into what the PC's keyboard buffer would hold, the same for every backend.
// A backend hands its events in as they come, each through one call:
//
//   translateKeyPress({key, letter, modifiers})  a key went down, or repeats while held
//   translateText(utf8, heldModifiers)           the text a key typed, after its press
//   closeRequest()                               the window closed, SIGTERM, SIGINT
//
// and gives each result to applyKeyAction(action, input). Releases give nothing and need not be
// sent, but the backend keeps the modifiers held for the text that follows a press. A browser's
// keydown is a press (event.code gives the key, event.key the letter); when its event.key is a
// single character and Ctrl is not held, that character is the text.
//
// The rules, in the order they are tried on a press (pcKeys.h holds the codes):
// - Ctrl with Pause (or ScrollLock, as some systems report it): a break request.
// - Enter (also the keypad's), Esc, Backspace and Tab: 13, 27, 8, 9, whatever is held.
// - The function and editing keys: a zero and the PC's scan code, whatever is held. The keypad's
//   keys with NumLock off are the editing keys printed on them; with it on they type digits.
// - Alt with a letter or a digit: a zero and the scan code of that key's place; with any other
//   key nothing.
// - Ctrl with a letter: its control character (1 for A ... 26 for Z).
// - Any other press gives nothing: a key that types text counts once, by its text.
// Text becomes code page 437 characters, one key each; a character the code page lacks, a
// control character and malformed UTF-8 give nothing. Text typed with Alt held gives nothing:
// its press gave Alt's code already.
#pragma once

#include <array>
#include <string_view>

#include "pcKeys.h"
#include "screen/Input.h"

namespace wormfall {

struct KeyModifiers {
    bool ctrl = false; // either Ctrl
    // The left Alt only: the right one is AltGr on many layouts, which types text.
    bool alt = false;
    bool numLock = false;
};

struct KeyPress {
    PcKey key = PcKey::other; // by its place on the keyboard
    // The letter the layout prints on the key, 'a'..'z' (lower case), for Ctrl's control
    // character; 0 where it prints none (a Cyrillic layout, say): the key's place then names it.
    char letter = 0;
    KeyModifiers modifiers; // held with the press
};

// Text longer than this many characters is cut there; a text event of SDL's is shorter.
constexpr int maxTypedKeys = 32;

enum class KeyActionKind {
    none,     // nothing for the program: a modifier alone, a key that types text, ...
    keys,     // `count` keys, oldest first
    breakKey, // Ctrl+Break
    quit,     // the window closed, SIGTERM, SIGINT
};

struct KeyAction {
    KeyActionKind kind = KeyActionKind::none;
    int count = 0;
    std::array<KeyBuffer::Key, maxTypedKeys> keys{};
};

KeyAction translateKeyPress(const KeyPress& press);
// `held` are the modifiers held when the text was typed; only Alt counts.
KeyAction translateText(std::string_view utf8, KeyModifiers held);
KeyAction closeRequest();

// Pushes the action's keys into the buffer, dropping those that find it full; sets the break or
// quit request. Returns true when the action asked for a break.
bool applyKeyAction(const KeyAction& action, Input& input);

} // namespace wormfall
