/*
 * Moves a copy of the options into a new SdlPlatform; no window opens yet.
 */
#include "desktop.h"

#include "SdlPlatform.h"

namespace wormfall {

std::unique_ptr<Platform> makeDesktopPlatform(const DesktopOptions& options) {
    return std::make_unique<SdlPlatform>(options);
}

} // namespace wormfall
