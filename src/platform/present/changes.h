// What changed on the screen since it was last shown. The shown copy is kept here; each frame
// is compared with it tile by tile, the copy brought up to date, and the changed tiles listed
// as rectangles (runs of neighbouring changed tiles in one band of rows), so a window backend
// converts and sends only those. Nothing is allocated per frame.
#pragma once

#include <array>
#include <cstdint>

#include "screen/Screen.h"

namespace wormfall {

// Small tiles keep the area converted small (a crawl frame changes about 7 % of the screen in
// 16 x 8 tiles, 17 % in 32 x 16 ones) at the cost of more, smaller rectangles to send.
inline constexpr int tileWidth = 16;
inline constexpr int tileHeight = 8;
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

// Compares `pixels` (as Screen::pixels) with the shown copy and lists the changed areas in
// shown.changed, leaving the copy as it was. Returns their number; 0 when nothing changed.
int findChanges(ShownPicture& shown, const std::uint8_t* pixels);
// Copies the listed areas of `pixels` into the shown copy, once they are shown.
void acceptChanges(ShownPicture& shown, const std::uint8_t* pixels);
// Both: lists the changes and brings the copy up to date.
int takeChanges(ShownPicture& shown, const std::uint8_t* pixels);

} // namespace wormfall
