#include "displayFaults.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <wayland-client-core.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "displayWait.h"

namespace wormfall {
namespace {

// The handlers are the whole process's, so what they know lives here.
Window watched = 0;
bool watchedIsRoot = false;
bool gone = false;
bool connectionLost = false;
XErrorHandler earlier = nullptr;
int statusOnLoss = -1; // what a LossEndsProcess ends the process with; -1 while there is none

int onXError(Display* display, XErrorEvent* error) {
    const bool aboutWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
    // Every request on a window another client destroyed fails so, SDL's own included.
    if (aboutWindow && watched != 0 && error->resourceid == watched) {
        gone = true;
        return 0;
    }
    // When the root's size changes SDL turns its ConfigureNotify into the root's place on its
    // parent, which it has none of: nothing is lost by that request failing.
    if (watchedIsRoot && error->error_code == BadWindow && error->resourceid == None &&
        error->request_code == X_TranslateCoords)
        return 0;
    return earlier ? earlier(display, error) : 0;
}

// Not exit(): its handlers and the destructors of static objects would run from inside Xlib,
// with SDL halfway through a call on the dead connection. What the program has written is all
// in the standard streams, flushed here as exit() would; it writes no files of its own.
[[noreturn]] void endAtOnce(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

// Xlib's own says "X connection to :0 broken"; the program says so its way, later. Called for
// every connection, before its exit handler.
int onIoError(Display*) {
    if (statusOnLoss >= 0) endAtOnce(statusOnLoss);
    return 0;
}

// Called after the I/O error handler, where Xlib's would end the process.
void onConnectionLost(Display*, void*) {
    connectionLost = true;
}

bool windowInfo(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info);
}

bool x11Window(SDL_Window* window, Display*& display, Window& xWindow) {
    SDL_SysWMinfo info;
    if (!windowInfo(window, info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xWindow = info.info.x11.window;
    return true;
}

// The event SDL_ShowWindow waits for.
Bool isMapOf(Display*, XEvent* event, XPointer window) {
    return event->type == MapNotify && event->xmap.window == *reinterpret_cast<Window*>(window);
}

} // namespace

void hearDisplayFaults() {
    const XErrorHandler before = XSetErrorHandler(onXError);
    if (before != onXError) earlier = before;
    XSetIOErrorHandler(onIoError);
}

void watchWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!windowInfo(window, info) || info.subsystem != SDL_SYSWM_X11) return;
    watched = info.info.x11.window;
    watchedIsRoot = watched == DefaultRootWindow(info.info.x11.display);
    gone = false;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void stopWatching() {
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
}

void noteWindowEvent(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watched) gone = true;
}

bool watchedWindowGone() {
    return gone;
}

void surviveConnectionLoss(SDL_Window* window) {
    connectionLost = false;
    SDL_SysWMinfo info;
    if (windowInfo(window, info) && info.subsystem == SDL_SYSWM_X11)
        XSetIOErrorExitHandler(info.info.x11.display, onConnectionLost, nullptr);
}

bool mapFirst(SDL_Window* window) {
    Display* display;
    Window xWindow;
    if (!x11Window(window, display, xWindow)) return true;
    XMapRaised(display, xWindow);
    XFlush(display);
    const auto arg = reinterpret_cast<XPointer>(&xWindow);
    XEvent event;
    // A window manager maps it when it has framed it; as long as that takes, SDL would wait.
    while (!XCheckIfEvent(display, &event, isMapOf, arg)) {
        if (connectionLost) return false;
        waitForDisplay(ConnectionNumber(display), FrameClock::now() + std::chrono::seconds(1));
    }
    XPutBackEvent(display, &event);
    return true;
}

void forgetMapped(SDL_Window* window) {
    Display* display;
    Window xWindow;
    XEvent event;
    if (x11Window(window, display, xWindow))
        XCheckIfEvent(display, &event, isMapOf, reinterpret_cast<XPointer>(&xWindow));
}

LossEndsProcess::LossEndsProcess(int status) {
    statusOnLoss = status;
}

LossEndsProcess::~LossEndsProcess() {
    statusOnLoss = -1;
}

std::string displayLoss(SDL_Window* window, bool quitCame) {
    SDL_SysWMinfo info;
    if ((!connectionLost && !quitCame) || !windowInfo(window, info)) return {};
    if (info.subsystem == SDL_SYSWM_X11 && connectionLost)
        return std::string("the connection to X display ") + XDisplayString(info.info.x11.display) +
               " was lost";
    if (info.subsystem == SDL_SYSWM_WAYLAND) {
        const int error = wl_display_get_error(info.info.wl.display);
        if (error == 0) return {};
        const char* name = std::getenv("WAYLAND_DISPLAY");
        return std::string("the connection to Wayland display ") +
               (name && *name ? name : "wayland-0") + " was lost (" + std::strerror(error) + ")";
    }
    return {};
}

} // namespace wormfall
