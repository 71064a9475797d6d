// SDL's keyboard and window events as the keyboard's own events (platform/keyboard/keyEvents.h),
// whose rules turn them into the keys the PC's keyboard buffer would hold. A pure function of the
// event (and, for typed text, of the modifiers held), so tests feed it synthetic events.
#pragma once

#include <SDL.h>

#include "platform/keyboard/keyEvents.h"

namespace wormfall {

// `heldModifiers` is the modifier state when the event happened (from the key events before
// it); only typed text needs it, since a key event carries its own.
KeyAction translateKey(const SDL_Event& event, Uint16 heldModifiers);

} // namespace wormfall
