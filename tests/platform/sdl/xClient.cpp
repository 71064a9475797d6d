#include "xClient.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <chrono>

namespace wormfall::testing {
namespace {

// A window that goes away while it is looked at is an error reply, not a reason to end the
// test process, which Xlib's default handler would.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

Display* openDisplay(const std::string& name) {
    XSetErrorHandler(ignoreError);
    return XOpenDisplay(name.c_str());
}

bool named(Display* display, Window window, const std::string& name) {
    char* found = nullptr;
    if (!XFetchName(display, window, &found) || !found) return false;
    const bool same = name == found;
    XFree(found);
    return same;
}

} // namespace

bool askToClose(const std::string& displayName, const std::string& window) {
    Display* display = openDisplay(displayName);
    if (!display) return false;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = std::stoul(window);
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, message.xclient.window, False, NoEventMask, &message);
    XSync(display, False);
    XCloseDisplay(display);
    return sent != 0;
}

std::optional<WindowArea> windowArea(const std::string& displayName, const std::string& window) {
    Display* display = openDisplay(displayName);
    if (!display) return std::nullopt;
    std::optional<WindowArea> area;
    const Window id = std::stoul(window);
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    Window child = 0;
    if (XGetWindowAttributes(display, id, &attributes) && attributes.map_state == IsViewable &&
        XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        area = WindowArea{x, y, attributes.width, attributes.height};
    XCloseDisplay(display);
    return area;
}

std::optional<bool> pointerShown(const std::string& displayName) {
    Display* display = openDisplay(displayName);
    if (!display) return std::nullopt;
    std::optional<bool> shown;
    int eventBase = 0, errorBase = 0;
    if (XFixesQueryExtension(display, &eventBase, &errorBase)) {
        if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
            shown = false;
            // Each pixel is ARGB in a long; a hidden pointer is all transparent.
            for (int i = 0; i < image->width * image->height; ++i)
                if ((image->pixels[i] >> 24) & 0xff) shown = true;
            XFree(image);
        }
    }
    XCloseDisplay(display);
    return shown;
}

MapWatch::MapWatch(const std::string& displayName) {
    Display* display = openDisplay(displayName);
    if (!display) return;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    connection_ = display;
}

MapWatch::~MapWatch() {
    if (connection_) XCloseDisplay(static_cast<Display*>(connection_));
}

unsigned long MapWatch::awaitMap(const std::string& name, double seconds) {
    Display* display = static_cast<Display*>(connection_);
    if (!display) return 0;
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && named(display, event.xmap.window, name))
                return event.xmap.window;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now()).count();
        if (left <= 0) return 0;
        pollfd watched{ConnectionNumber(display), POLLIN, 0};
        poll(&watched, 1, static_cast<int>(left));
    }
}

bool MapWatch::showsNonBlack(unsigned long window) {
    Display* display = static_cast<Display*>(connection_);
    if (!display) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    bool found = false;
    for (int y = 0; y < image->height && !found; ++y)
        for (int x = 0; x < image->width && !found; ++x)
            found = (XGetPixel(image, x, y) & 0xffffff) != 0;
    XDestroyImage(image);
    return found;
}

} // namespace wormfall::testing
