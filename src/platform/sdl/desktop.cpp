/*
 * Chooses the desktop backend: native Wayland when its maker returns one, otherwise SDL.
 */
#include "desktop.h"

#include "SdlPlatform.h"
#include "platform/wayland/nativeWayland.h"

namespace wormfall {

std::unique_ptr<Platform> makeDesktopPlatform(const DesktopOptions& options) {
    if (auto native = makeNativeWaylandPlatform(options)) return native;
    // Only stores the options; SDL starts, and can fail, in openDisplay.
    return std::make_unique<SdlPlatform>(options);
}

} // namespace wormfall
