// The 16 colours the screen's indices stand for, as the VGA's DAC shows them: 6-bit levels 0,
// 21, 42 and 63 in the usual combinations (brown is 42, 21, 0), made 8-bit as level * 255 / 63,
// so 0, 85, 170 and 255. A window backend maps these into its own pixel format once.
#pragma once

#include <array>
#include <cstdint>

namespace wormfall {

struct VgaColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const VgaColour&) const = default;
};

inline constexpr std::uint8_t dacLevelTo8Bit(int level) {
    return static_cast<std::uint8_t>(level * 255 / 63);
}

// 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8 dark grey,
// 9 light blue, 10 light green, 11 light cyan, 12 light red, 13 light magenta, 14 yellow,
// 15 white.
inline constexpr std::array<VgaColour, 16> vgaPalette = [] {
    constexpr int dac[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    std::array<VgaColour, 16> colours{};
    for (int c = 0; c < 16; ++c)
        colours[static_cast<std::size_t>(c)] = {
            dacLevelTo8Bit(dac[c][0]), dacLevelTo8Bit(dac[c][1]), dacLevelTo8Bit(dac[c][2])};
    return colours;
}();

// Where each colour channel lies in a 32-bit destination pixel, and the bits that make it
// opaque (0 when it has no alpha).
struct PixelLayout {
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
    std::uint32_t opaque = 0;
};

// The 16 colours as 32-bit pixels of that layout.
inline std::array<std::uint32_t, 16> colourTable(PixelLayout layout) {
    std::array<std::uint32_t, 16> table{};
    for (std::size_t c = 0; c < table.size(); ++c)
        table[c] = layout.opaque | std::uint32_t{vgaPalette[c].red} << layout.redShift |
                   std::uint32_t{vgaPalette[c].green} << layout.greenShift |
                   std::uint32_t{vgaPalette[c].blue} << layout.blueShift;
    return table;
}

} // namespace wormfall
