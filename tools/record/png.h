// Snapshots as 8-bit indexed PNG files, through libpng, with the screen's 16-colour palette.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "files.h"

namespace wormfall {

// Writes width x height colour indices (row-major) to path. Returns an empty string, or the
// reason the file could not be written.
std::string writeIndexedPng(const std::string& path, std::span<const std::uint8_t> pixels,
                            int width, int height);
// The same into `output`, opened here for path and finished (finishOutput): the file waits under
// its temporary name until placeOutput puts it in place.
std::string writeIndexedPng(OutputFile& output, const std::string& path,
                            std::span<const std::uint8_t> pixels, int width, int height);

} // namespace wormfall
