// The standard VGA 8x16 character font, indexed by code page 437 code. Row 0 is the top of the
// cell; bit 7 of a row byte is the leftmost pixel. Generated at build time from the console font.
#pragma once

#include <cstdint>

namespace wormfall {

extern const std::uint8_t vgaFont[256][16];

} // namespace wormfall
