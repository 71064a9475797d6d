// SDL's keyboard events turned into the keys the PC's keyboard buffer would hold. A pure
// function of the event (and, for typed text, of the modifiers held), so tests feed it
// synthetic events: typed text becomes code page 437 characters, the editing and function keys
// a zero and the PC's scan code, Ctrl+Break a break request, a closed window a quit.
#pragma once

#include <array>

#include <SDL.h>

#include "screen/Input.h"

namespace wormfall {

enum class KeyActionKind {
    none,     // nothing for the program: a modifier alone, a key up, another event
    keys,     // `count` keys, oldest first
    breakKey, // Ctrl+Break
    quit,     // the window closed, SIGTERM, SIGINT
};

struct KeyAction {
    KeyActionKind kind = KeyActionKind::none;
    int count = 0;
    // A text event carries at most this many characters, each one key.
    std::array<KeyBuffer::Key, SDL_TEXTINPUTEVENT_TEXT_SIZE> keys{};
};

// `heldModifiers` is the modifier state when the event happened (from the key events before
// it); only typed text needs it, since a key event carries its own.
KeyAction translateKey(const SDL_Event& event, Uint16 heldModifiers);

// Pushes the action's keys into the buffer, dropping those that find it full; sets the break or
// quit request. Returns true when the action asked for a break.
bool applyKeyAction(const KeyAction& action, Input& input);

} // namespace wormfall
