// Waiting for a frame's deadline on the display connection itself. SDL's own timed wait asks
// the X connection for events several times each time it wakes (about eighteen reads of the
// socket a frame here); here a frame reads it once, and SDL pumps only when something came.
#pragma once

#include <SDL.h>

#include "platform/native/frameDeadline.h"

namespace wormfall {

// The X connection that `window` is drawn through. Where the window is not an X window
// (Wayland, a console) it has no socket (-1), and SDL's own wait serves.
struct DisplayConnection {
    void* display = nullptr; // the X Display
    int socket = -1;
};
DisplayConnection displayConnection(SDL_Window* window);

// Whether events have come on the connection that SDL has not been handed yet: those in the
// socket are read (once, without waiting), so that a sleep on the socket after a false here
// misses none.
bool eventsArrived(const DisplayConnection& connection);

// Sleeps until `socket` has something to read or a signal came (true), or `deadline` has
// passed (false).
bool waitForDisplay(int socket, FrameClock::time_point deadline);

} // namespace wormfall
