// Drawing into a window the program did not make: the root window, or a screensaver host's
// (xscreensaver's, xsecurelock's, a settings dialog's preview). SDL 2.26 selects no input on
// such a window, so it would hear of neither a resize nor an expose: this selects exactly those
// two, through Xlib on SDL's own connection, and SDL turns them into its window events. Nothing
// else of the window is changed. When the host destroys its window, drawing on it is an X
// error, which Xlib's default handler would report by ending the process with status 1; a
// handler of the program's own notes it instead, and the run ends quietly.
#pragma once

#include <optional>
#include <string>

#include <SDL.h>

namespace wormfall {

// The root window of the display SDL would open (DISPLAY's default screen); empty when there
// is no X display to be had.
std::optional<unsigned long> rootWindowId();

// Takes the X errors that name the host's window, and hands every other one on. Called before
// SDL_Init: SDL puts a handler of its own over it, which calls this one in turn, and puts it
// back as SDL_Quit closes its connections, whose last requests may still meet the window gone.
void hearHostWindowErrors();

// SDL's window on the X window `id`, its structure and exposure heard; null, with the reason
// in `why`, when SDL cannot draw on it (no such window, no X11 video).
SDL_Window* openHostWindow(unsigned long id, std::string& why);
// Forgets the window, before SDL destroys its own record of it (the X window stays).
void closeHostWindow();

// Hands on an X event that SDL passes through (SDL_SYSWMEVENT, enabled by openHostWindow).
void noteHostEvent(const SDL_Event& event);
// True once the host's window has gone: destroyed, or named by an X error as not there.
bool hostWindowGone();

} // namespace wormfall
