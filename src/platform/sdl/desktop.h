// The desktop backend as the program sees it: a window, its keys, the sound and the local
// clock, behind the platform door and without SDL's headers.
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

// How the window is shown.
struct DesktopOptions {
    bool fullscreen = false; // start on the whole screen (Alt+Enter switches either way)
    int scale = 0;           // the window's whole scale; 0: the largest that fits the desktop
    RgbaImage icon;          // the window's icon; none when empty
};

std::unique_ptr<Platform> makeDesktopPlatform(const DesktopOptions& options);

} // namespace wormfall
