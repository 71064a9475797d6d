#include "hostWindow.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace wormfall {
namespace {

// The error handler is one for the whole process, so what it knows lives here.
Window watched = 0;
bool gone = false;
XErrorHandler earlier = nullptr;

// The host's window (or drawable) named as not there means the host took it away; every other
// error goes on to the handler from before (Xlib's, which reports it and ends the process).
int onXError(Display* display, XErrorEvent* error) {
    const bool windowGone = (error->error_code == BadWindow || error->error_code == BadDrawable) &&
                            watched != 0 && error->resourceid == watched;
    if (windowGone) {
        gone = true;
        return 0;
    }
    return earlier ? earlier(display, error) : 0;
}

} // namespace

std::optional<unsigned long> rootWindowId() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    const unsigned long root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return root;
}

void hearHostWindowErrors() {
    const XErrorHandler before = XSetErrorHandler(onXError);
    if (before != onXError) earlier = before;
}

SDL_Window* openHostWindow(unsigned long id, std::string& why) {
    gone = false;
    watched = id;
    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(id));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        why = window ? "not an X11 window" : SDL_GetError();
        if (why.empty()) why = "SDL cannot draw on window " + std::to_string(id);
        if (window) SDL_DestroyWindow(window);
        watched = 0;
        return nullptr;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    XSelectInput(info.info.x11.display, info.info.x11.window, StructureNotifyMask | ExposureMask);
    XSync(info.info.x11.display, False);
    if (gone) {
        why = "window " + std::to_string(id) + " is not there";
        SDL_DestroyWindow(window);
        watched = 0;
        return nullptr;
    }
    return window;
}

void closeHostWindow() {
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
}

void noteHostEvent(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watched) gone = true;
}

bool hostWindowGone() {
    return gone;
}

} // namespace wormfall
