// A desktop backend as the program sees it: a window, its keys, the sound and the local clock,
// behind the platform door. Nothing here belongs to one backend: the program names what it
// hands over, and makeDesktopPlatform picks the backend that shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "screen/Platform.h"

namespace wormfall {

// A picture handed to the desktop as it is: rows top to bottom, 4 bytes a pixel (red, green,
// blue, alpha).
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Which window the picture goes into: one of the program's own, the root window (or, when a
// screensaver host names one in XSCREENSAVER_WINDOW, that window), or a given X window.
enum class TargetWindow { own, root, byId };

// How the window is shown, and where.
struct DesktopOptions {
    bool fullscreen = false; // start on the whole screen (Alt+Enter switches either way)
    int scale = 0;           // the window's whole scale; 0: the largest that fits the desktop
    RgbaImage icon;          // the window's icon; none when empty
    TargetWindow target = TargetWindow::own;
    unsigned long windowId = 0; // for TargetWindow::byId
    bool keysQuit = false;      // any key ends the run, as a saver ends when the user is back
    bool sound = true;          // false: no audio device is opened at all
};

// The backend for this desktop and these options.
std::unique_ptr<Platform> makeDesktopPlatform(const DesktopOptions& options);

} // namespace wormfall
