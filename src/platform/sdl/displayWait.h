// Waiting for a frame's deadline on the display connection itself. SDL's own timed wait asks
// the X connection for events several times each time it wakes (about eighteen reads of the
// socket a frame here); this wait reads it once, and SDL pumps only when something came: events
// on the connection, or SIGINT or SIGTERM, which SDL turns into a quit only in a pump. Counted
// over 300 frames: 1,500 reads of the socket (1,200 of them finding nothing), where a pump every
// frame made 2,100.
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

// While heard, SIGINT and SIGTERM are noted here and then handed to the handler that was there
// before (SDL's, which asks for a quit at the next pump). A signal whose handler is the
// default or ignored is left alone. Stop hearing before SDL quits, so that it finds its own
// handlers to take down.
void hearQuitSignals();
void stopHearingQuitSignals();
// Whether one of them came since the last time this was asked.
bool quitSignalCame();

} // namespace wormfall
