// Waiting for a frame's deadline on the display connection itself. SDL's own timed wait asks
// the X connection for events several times each time it wakes (about eighteen reads of the
// socket a frame here); one pump, then a sleep on the socket with a pump when something comes,
// reads it about seven times.
#pragma once

#include <SDL.h>

#include "platform/native/frameDeadline.h"

namespace wormfall {

// The socket of the X connection that `window` is drawn through, or -1 where the window is not
// an X window (Wayland, a console), so SDL's own wait serves.
int displaySocket(SDL_Window* window);

// Sleeps until `socket` has something to read or a signal came (true), or `deadline` has
// passed (false).
bool waitForDisplay(int socket, FrameClock::time_point deadline);

} // namespace wormfall
