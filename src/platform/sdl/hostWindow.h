// Drawing into a window the program did not make: the root window, or a screensaver host's
// (xscreensaver's, xsecurelock's, a settings dialog's preview). SDL 2.26 selects no input on
// such a window, so it would hear of neither a resize nor an expose: this selects exactly those
// two, through Xlib on SDL's own connection, and SDL turns them into its window events. Nothing
// else of the window is changed. The host destroying its window ends the run quietly
// (displayFaults.h).
#pragma once

#include <optional>
#include <string>

#include <SDL.h>

namespace wormfall {

// The root window of the display SDL would open (DISPLAY's default screen); empty when there
// is no X display to be had.
std::optional<unsigned long> rootWindowId();

// SDL's window on the X window `id`, its structure and exposure heard and the window watched
// (displayFaults.h); null, with the reason in `why`, when SDL cannot draw on it (no such
// window, no X11 video).
SDL_Window* openHostWindow(unsigned long id, std::string& why);

} // namespace wormfall
