// Snapshots as 8-bit indexed PNG files, through libpng, with the screen's 16-colour palette.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace wormfall {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// The standard 16-colour palette: the 6-bit DAC levels 0, 21, 42, 63 as 8-bit 0, 85, 170, 255
// (level * 255 / 63), brown as 42, 21, 0.
std::array<Rgb, 16> paletteRgb();

// Writes width x height colour indices (row-major) to path. Returns an empty string, or the
// reason the file could not be written.
std::string writeIndexedPng(const std::string& path, std::span<const std::uint8_t> pixels,
                            int width, int height);

} // namespace wormfall
