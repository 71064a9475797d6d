// A small X client of the tests' own, for what xdotool and import cannot do: asking a window to
// close the way a window manager does (a WM_DELETE_WINDOW message; Debian 12's
// `xdotool windowclose` destroys the window instead), and noticing the moment a program's
// window is mapped and first shows something other than black; where a window is; and whether
// the pointer is shown.
#pragma once

#include <optional>
#include <string>

namespace wormfall::testing {

// Sends the window (an id in decimal, as xdotool prints it) the WM_PROTOCOLS client message
// WM_DELETE_WINDOW. False when the display or the window is not to be had.
bool askToClose(const std::string& display, const std::string& window);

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

} // namespace wormfall::testing
