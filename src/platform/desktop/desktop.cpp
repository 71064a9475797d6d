#include "desktop.h"

#include "platform/sdl/SdlPlatform.h"

namespace wormfall {

// SDL's backend serves every desktop there is so far, X11 and Wayland alike.
std::unique_ptr<Platform> makeDesktopPlatform(const DesktopOptions& options) {
    return std::make_unique<SdlPlatform>(options);
}

} // namespace wormfall
