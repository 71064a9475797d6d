// What goes wrong under the program on the display: its window destroyed by another client (a
// host taking its window away, `xdotool windowclose`), the root window changing its size, and
// the display itself going away (the X server or the Wayland compositor ended). Xlib's default
// handlers would print a report of their own and end the process with status 1 in the middle
// of SDL; the handlers here note the fault instead, and the backend ends the run the program's
// way: a window gone as a window closed (quietly, status 0), a display gone as a failure. Where
// SDL itself would wait for ever on a connection that has gone, the window is mapped here
// first, or the process ends at once.
#pragma once

#include <string>

#include <SDL.h>

namespace wormfall {

// Installs the X error and I/O error handlers. Called before SDL_Init: SDL puts an error handler
// of its own over the first, which calls it in turn, and puts it back as SDL_Quit closes its
// connections, whose last requests may still meet the window gone. Errors that name neither the
// watched window nor the root's missing parent go on to the handler from before.
void hearDisplayFaults();

// The X window the picture is drawn in, whether the program's own or another client's (nothing
// happens off X). Its DestroyNotify reaches noteWindowEvent from then on, until stopWatching;
// errors that name it are taken until another window is watched, since SDL still destroys it
// and quits after the run.
void watchWindow(SDL_Window* window);
void stopWatching();
// Hands on an X event that SDL passes through (SDL_SYSWMEVENT).
void noteWindowEvent(const SDL_Event& event);
// True once the watched window has gone: destroyed, or named by an X error as not there.
bool watchedWindowGone();

// From now on the X connection of `window` outlives its loss: Xlib notes it here instead of
// ending the process, and every later request on it does nothing. Nothing happens off X.
void surviveConnectionLoss(SDL_Window* window);

// SDL_ShowWindow maps the program's own X window and waits for it to be mapped, which it never
// is once the connection has gone. mapFirst maps it and waits here instead, noticing a loss
// (false); its MapNotify is put back at the head of the queue, where SDL finds it should it
// wait after all (when the loss comes just as SDL asks whether the window is mapped), and
// dropped by forgetMapped after SDL_ShowWindow, as SDL's own wait would have taken it. Nothing
// happens off X (true).
bool mapFirst(SDL_Window* window);
void forgetMapped(SDL_Window* window);

// A few of SDL's calls wait for an X event: the window's unmap as SDL_DestroyWindow hides it,
// its map as it is shown. Once the connection has gone Xlib's wait spins for ever, and so does
// the process. While a LossEndsProcess lives, the loss of any of SDL's connections (it has a
// second one, closed in SDL_Quit) ends the process at once with `status` instead, as the run
// would have ended; take one before the check that the display is still there.
class LossEndsProcess {
  public:
    explicit LossEndsProcess(int status);
    ~LossEndsProcess();
    LossEndsProcess(const LossEndsProcess&) = delete;
    LossEndsProcess& operator=(const LossEndsProcess&) = delete;
};

// Empty while the display of `window` is there; once it has gone, what to tell the user. On
// Wayland the compositor's end shows only as the quit event SDL makes of it, so it is looked
// for only once `quitCame`.
std::string displayLoss(SDL_Window* window, bool quitCame);

} // namespace wormfall
