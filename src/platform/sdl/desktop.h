// The desktop backend as the program sees it: a window, its keys, the sound and the local
// clock, behind the platform door and without SDL's headers.
#pragma once

#include <memory>

#include "screen/Platform.h"

namespace wormfall {

std::unique_ptr<Platform> makeDesktopPlatform();

} // namespace wormfall
