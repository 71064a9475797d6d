#include "desktop.h"

#include "platform/sdl/SdlPlatform.h"
#include "platform/wayland/nativeWayland.h"

namespace wormfall {

// The native Wayland window on a Wayland session where the compositor has what it needs; SDL's
// backend everywhere else (X11, and SDL's own Wayland path as the fallback).
std::unique_ptr<Platform> makeDesktopPlatform(const DesktopOptions& options) {
    if (auto native = makeNativeWaylandPlatform(options)) return native;
    return std::make_unique<SdlPlatform>(options);
}

} // namespace wormfall
