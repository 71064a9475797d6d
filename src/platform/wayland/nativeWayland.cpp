/*
 * Chooses between the native Wayland backend and null, and hands the platform over only once its
 * connect has succeeded, so a caller never holds one that failed to connect.
 */
#include "nativeWayland.h"

#include <cstdio>
#include <cstdlib>

#include "WaylandPlatform.h"

namespace wormfall {

std::unique_ptr<Platform> makeNativeWaylandPlatform(const DesktopOptions& options) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty WAYLAND_DISPLAY counts as unset, while SDL_VIDEODRIVER decides by its mere
    // presence, even when empty.
    if (options.target != TargetWindow::own || !wayland || !*wayland ||
        std::getenv("SDL_VIDEODRIVER"))
        return nullptr;
    auto platform = std::make_unique<WaylandPlatform>(options);
    const std::string why = platform->connect();
    if (why.empty()) return platform;
    // SDL tries X11 first, then its own Wayland path.
    const char* x11 = std::getenv("DISPLAY");
    std::fprintf(stderr, "wormfall: %s; the window goes through %s instead\n", why.c_str(),
                 x11 && *x11 ? "SDL on X11" : "SDL's Wayland driver");
    return nullptr;
}

} // namespace wormfall
