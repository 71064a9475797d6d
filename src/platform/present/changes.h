// What changed on the screen since it was last shown. The shown copy is kept here; each frame
// is compared with it tile by tile, the copy brought up to date, and the changed tiles listed
// as rectangles (runs of neighbouring changed tiles in one band of rows), so a window backend
// converts and sends only those. Nothing is allocated per frame.
#pragma once

#include <array>
#include <cstdint>

#include "screen/Screen.h"

namespace wormfall {

inline constexpr int tileWidth = 32;
inline constexpr int tileHeight = 16;
inline constexpr int tileColumns = screenWidth / tileWidth;
inline constexpr int tileRows = screenHeight / tileHeight;
// At most every other tile of a band starts a run.
inline constexpr int maxChangedRects = tileRows * ((tileColumns + 1) / 2);

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct ShownPicture {
    // The colour indices as last shown, as Screen::pixels; all 0 before the first frame.
    std::array<std::uint8_t, screenWidth * screenHeight> pixels{};
    std::array<PixelRect, maxChangedRects> changed{};
    int changedCount = 0;
};

// Compares `pixels` (as Screen::pixels) with the shown copy, copies what differs into it, and
// lists the changed areas in shown.changed. Returns their number; 0 when nothing changed.
int takeChanges(ShownPicture& shown, const std::uint8_t* pixels);

} // namespace wormfall
