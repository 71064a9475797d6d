/*
 * Finds the root window through a short-lived connection of its own, and gives SDL another
 * client's window after one round trip to the server has shown that it exists.
 */
#include "hostWindow.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "displayFaults.h"

namespace wormfall {

std::optional<unsigned long> rootWindowId() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    const unsigned long root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return root;
}

SDL_Window* openHostWindow(unsigned long id, std::string& why) {
    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(id));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        why = window ? "not an X11 window" : SDL_GetError();
        if (why.empty()) why = "SDL cannot draw on window " + std::to_string(id);
        if (window) SDL_DestroyWindow(window);
        return nullptr;
    }
    watchWindow(window);
    XSelectInput(info.info.x11.display, info.info.x11.window, StructureNotifyMask | ExposureMask);
    // XSelectInput fails later, through the error handler. XSync waits until the server has
    // answered, so a missing window is already noted when watchedWindowGone is asked; watchWindow
    // comes first because it names the window and clears that note.
    XSync(info.info.x11.display, False);
    if (watchedWindowGone()) {
        why = "window " + std::to_string(id) + " is not there";
        stopWatching();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return window;
}

} // namespace wormfall
