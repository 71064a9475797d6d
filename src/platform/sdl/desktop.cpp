#include "desktop.h"

#include "SdlPlatform.h"

namespace wormfall {

std::unique_ptr<Platform> makeDesktopPlatform() {
    return std::make_unique<SdlPlatform>();
}

} // namespace wormfall
