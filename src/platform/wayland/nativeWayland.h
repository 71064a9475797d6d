// Whether the desktop backend is the native Wayland one: for a window of the program's own on a
// Wayland session (WAYLAND_DISPLAY set), unless the user picked SDL's driver (SDL_VIDEODRIVER).
// When the compositor does not answer or lacks a protocol, one line on standard error says so
// and what shows the picture instead, and the caller takes SDL's backend.
#pragma once

#include <memory>

#include "platform/desktop/desktop.h"
#include "screen/Platform.h"

namespace wormfall {

// The native backend, connected; null where SDL's is to be used.
std::unique_ptr<Platform> makeNativeWaylandPlatform(const DesktopOptions& options);

} // namespace wormfall
