/*
 * Plays an X client for the tests: it sends and reads window state through Xlib and gives the
 * answers back as plain values. The free functions open a connection, ask and close it again,
 * while the three classes hold one for as long as they live, because event selections and created
 * windows belong to a connection. Connections are opened through one helper that also makes error
 * replies harmless, so a vanished window shows up as a zero or null result. Requests are followed
 * by XSync where the server must have handled them before the caller goes on.
 */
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
    // The handler is global to the process, not tied to a display, so it is in place before the
    // first request can fail.
    XSetErrorHandler(ignoreError);
    return XOpenDisplay(name.c_str());
}

// A window without a title, or one already gone, matches no name. Xlib allocates the title, so it
// is compared before being freed.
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
    // A WM_PROTOCOLS message carries the protocol's atom in the first long and a timestamp in the
    // second.
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever that client has selected.
    const Status sent = XSendEvent(display, message.xclient.window, False, NoEventMask, &message);
    XSync(display, False);
    XCloseDisplay(display);
    return sent != 0;
}

bool managesWindows(const std::string& displayName, double seconds) {
    Display* display = openDisplay(displayName);
    if (!display) return false;
    const Window root = DefaultRootWindow(display);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 16, 16, 0, 0, 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool managed = false;
    while (!managed && std::chrono::steady_clock::now() < giveUp) {
        XMapWindow(display, probe);
        XSync(display, False);
        // One round looks 25 times, 20 ms apart, so the probe is mapped anew about every 500 ms.
        // The deadline is checked between rounds only, so a call may last about half a second
        // longer than asked.
        for (int i = 0; i < 25 && !managed; ++i) {
            Window parent = 0, top = 0, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display, probe, &top, &parent, &children, &count)) {
                if (children) XFree(children);
                managed = parent != root;
            }
            if (!managed) poll(nullptr, 0, 20);
        }
        // A map asked for while the manager was still starting may have been dropped.
        if (!managed) XUnmapWindow(display, probe);
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    XCloseDisplay(display);
    return managed;
}

std::optional<WindowArea> windowArea(const std::string& displayName, const std::string& window) {
    Display* display = openDisplay(displayName);
    if (!display) return std::nullopt;
    std::optional<WindowArea> area;
    const Window id = std::stoul(window);
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which is the frame once a manager has
    // reparented the window. Translating the window's own origin to the root gives the screen
    // position: at (4, 24) in a frame whose inside starts at (100, 50), it is (104, 74).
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
            // Set only once an image is in hand, so a missing extension or image stays empty
            // instead of reading as a hidden pointer.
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
    // Reports maps of the root's direct children only. The sync below puts the selection in force
    // before the constructor returns, so a program started afterwards cannot map its window
    // unheard.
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
        // The queue is emptied before polling: events Xlib has already read from the socket would
        // not wake poll. Maps that came before this call are still queued and count too.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && named(display, event.xmap.window, name))
                return event.xmap.window;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now()).count();
        // The rest is cut to whole milliseconds, so 0.6 ms left counts as 0 and ends the wait.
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
    // The top byte is masked off above, so 0xff000000 counts as black and 0x000100 does not.
    XDestroyImage(image);
    return found;
}

// The header spells these masks as bare bits to do without Xlib's headers; a mismatch stops the
// build here.
static_assert(HostWindow::ownInput == (ButtonPressMask | KeyPressMask));
static_assert(HostWindow::structureAndExposure == (StructureNotifyMask | ExposureMask));

HostWindow::HostWindow(const std::string& displayName, int width, int height) {
    Display* display = openDisplay(displayName);
    if (!display) return;
    connection_ = display;
    const int screen = DefaultScreen(display);
    // Packs red, green and blue into bits 16 to 23, 8 to 15 and 0 to 7: (32, 48, 64) becomes
    // 0x203040. picture() unpacks in the same order.
    const unsigned long colour =
        static_cast<unsigned long>(background.r << 16 | background.g << 8 | background.b);
    window_ = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0,
                                  colour);
    XStoreName(display, window_, title);
    XSizeHints hints{};
    // Only a size is hinted, no minimum, so asksMinimumSize() turns true only when another client
    // has changed the hints.
    hints.flags = PSize;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints(display, window_, &hints);
    XSelectInput(display, window_, ownInput);
    XMapWindow(display, window_);
    // The window must exist on the server before its id is handed to another program.
    XSync(display, False);
}

HostWindow::~HostWindow() {
    // Closing the connection also destroys the window, if it is still there.
    if (connection_) XCloseDisplay(static_cast<Display*>(connection_));
}

bool HostWindow::resize(int width, int height) {
    Display* display = static_cast<Display*>(connection_);
    if (!display || !window_) return false;
    XResizeWindow(display, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
    return true;
}

void HostWindow::destroy() {
    Display* display = static_cast<Display*>(connection_);
    if (!display || !window_) return;
    // The id is kept, so exists() can still ask the server about it and get a no.
    XDestroyWindow(display, window_);
    XSync(display, False);
}

bool HostWindow::exists() {
    Display* display = static_cast<Display*>(connection_);
    XWindowAttributes attributes{};
    return display && window_ && XGetWindowAttributes(display, window_, &attributes);
}

std::optional<Picture> HostWindow::picture() {
    Display* display = static_cast<Display*>(connection_);
    XWindowAttributes attributes{};
    if (!display || !window_ || !XGetWindowAttributes(display, window_, &attributes))
        return std::nullopt;
    XImage* image = XGetImage(display, window_, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    Picture picture;
    picture.width = image->width;
    picture.height = image->height;
    picture.rgb.reserve(static_cast<std::size_t>(picture.width * picture.height * 3));
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.rgb.push_back(static_cast<char>(pixel >> 16 & 255));
            picture.rgb.push_back(static_cast<char>(pixel >> 8 & 255));
            picture.rgb.push_back(static_cast<char>(pixel & 255));
        }
    XDestroyImage(image);
    return picture;
}

std::string HostWindow::currentTitle() {
    Display* display = static_cast<Display*>(connection_);
    char* found = nullptr;
    if (!display || !XFetchName(display, window_, &found) || !found) return {};
    std::string name = found;
    XFree(found);
    return name;
}

bool HostWindow::asksMinimumSize() {
    Display* display = static_cast<Display*>(connection_);
    XSizeHints hints{};
    long supplied = 0;
    return display && XGetWMNormalHints(display, window_, &hints, &supplied) &&
           (hints.flags & PMinSize) != 0;
}

long HostWindow::everyonesInput() {
    Display* display = static_cast<Display*>(connection_);
    XWindowAttributes attributes{};
    if (!display || !XGetWindowAttributes(display, window_, &attributes)) return -1;
    // The union over all clients, not just this one: ownInput alone gives 5, and with
    // structureAndExposure selected by a drawing program 163845. The failure value -1 has every
    // bit set, so rule it out before testing bits.
    return attributes.all_event_masks;
}

DroppedMap::DroppedMap(const std::string& display) : connection_(openDisplay(display)) {
    auto* const x = static_cast<Display*>(connection_);
    if (!x) return;
    // With this mask the server sends a MapRequest here instead of mapping the window. Only one
    // client may hold it on the root, so this needs a display without a window manager.
    XSelectInput(x, DefaultRootWindow(x), SubstructureRedirectMask);
    XSync(x, False);
}

DroppedMap::~DroppedMap() {
    close();
}

bool DroppedMap::awaitRequest(double seconds) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (connection_ && std::chrono::steady_clock::now() < giveUp) {
        auto* const x = static_cast<Display*>(connection_);
        while (XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == MapRequest) {
                // The request is left unanswered. Closing also gives up the redirection, so later
                // maps go straight through.
                close();
                return true;
            }
        }
        pollfd watched{ConnectionNumber(x), POLLIN, 0};
        ::poll(&watched, 1, 50);
    }
    return false;
}

void DroppedMap::close() {
    if (connection_) XCloseDisplay(static_cast<Display*>(connection_));
    // Cleared so that the destructor does not close twice and a further awaitRequest() returns
    // false at once.
    connection_ = nullptr;
}

} // namespace wormfall::testing
