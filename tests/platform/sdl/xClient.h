// A small X client of the tests' own, for what xdotool and import cannot do: asking a window to
// close the way a window manager does (a WM_DELETE_WINDOW message; Debian 12's
// `xdotool windowclose` destroys the window instead), and noticing the moment a program's
// window is mapped and first shows something other than black; where a window is; whether the
// pointer is shown; and a window of its own for the program to draw into, as a screensaver host
// makes one.
#pragma once

#include <optional>
#include <string>

#include "picture.h"

namespace wormfall::testing {

// Sends the window (an id in decimal, as xdotool prints it) the WM_PROTOCOLS client message
// WM_DELETE_WINDOW. False when the display or the window is not to be had.
bool askToClose(const std::string& display, const std::string& window);

// Whether the window manager takes up a window mapped now: a probe window of its own, mapped
// again every half second, is framed (reparented) within `seconds`. A manager that has just set
// its root properties may still be starting, and drop a map asked for then.
bool managesWindows(const std::string& display, double seconds);

struct WindowArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where the window (an id in decimal) lies on the screen now; empty once it is gone.
std::optional<WindowArea> windowArea(const std::string& display, const std::string& window);

// Whether the pointer, where it is now, shows any pixel at all; empty when that cannot be told.
std::optional<bool> pointerShown(const std::string& display);

// A connection that hears of every window mapped on the root from its creation on.
class MapWatch {
  public:
    explicit MapWatch(const std::string& display);
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool connected() const { return connection_ != nullptr; }
    // Waits up to `seconds` for a window named `name` to be mapped; its id, or 0.
    unsigned long awaitMap(const std::string& name, double seconds);
    // True when the window shows some pixel that is not black; false also when it is gone.
    bool showsNonBlack(unsigned long window);

  private:
    void* connection_ = nullptr; // the Xlib Display
};

// A window manager's part in a map, taken and dropped: the next window mapped on the display
// is never shown, so a program waits to see its window for as long as a test likes.
class DroppedMap {
  public:
    explicit DroppedMap(const std::string& display);
    ~DroppedMap();
    DroppedMap(const DroppedMap&) = delete;
    DroppedMap& operator=(const DroppedMap&) = delete;

    // True once a map was asked for within `seconds`. The connection then closes (before the
    // server ends, which would end this process through Xlib); the map stays undone.
    bool awaitRequest(double seconds);

  private:
    void close();
    void* connection_ = nullptr; // the Xlib Display
};

// A window of another client, as a screensaver host or a settings dialog's preview makes one:
// mapped at the top left of the root, with a title, a size hint and input of its own (the
// pointer's buttons, which only one client may select), so a test sees what the program that
// draws into it changed. Its background is not black, so a test sees what was painted.
class HostWindow {
  public:
    static constexpr Rgb background{32, 48, 64};
    static constexpr long ownInput = (1L << 2) | (1L << 0); // ButtonPressMask | KeyPressMask
    // What a program drawing into it needs to hear: StructureNotifyMask | ExposureMask.
    static constexpr long structureAndExposure = (1L << 17) | (1L << 15);
    static constexpr const char* title = "host";

    HostWindow(const std::string& display, int width, int height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool made() const { return window_ != 0; }
    // The window's id in decimal, as the program's --window-id takes it.
    std::string id() const { return std::to_string(window_); }
    unsigned long window() const { return window_; }

    bool resize(int width, int height);
    // Destroys the window, as a host does when the saver should go.
    void destroy();
    // Whether the window is still there.
    bool exists();
    // What the window shows now, read back from the server.
    std::optional<Picture> picture();

    // What others may have changed: the title, whether a minimum size is asked for, and the
    // input every client together selects on the window.
    std::string currentTitle();
    bool asksMinimumSize();
    long everyonesInput();

  private:
    void* connection_ = nullptr; // the Xlib Display
    unsigned long window_ = 0;
};

} // namespace wormfall::testing
