// What a new screen changed since the frame before it. That frame is kept here; the tiles
// the screen marks as written (touchedTilesOf) are compared with it, and each run of
// neighbouring changed tiles in one band is listed as the tight rectangle around its changed
// pixels, so a window backend converts and sends only those. Nothing is allocated per frame.
#pragma once

#include <array>
#include <cstdint>

#include "screen/Screen.h"

namespace wormfall {

// At most every other tile of a band starts a run.
inline constexpr int maxChangedRects = tileRows * ((tileColumns + 1) / 2);

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The frame handed over last, and the changes a new screen makes to it.
struct LastFrame {
    // The colour indices of the frame, as Screen::pixels; all 0 before the first frame.
    std::array<std::uint8_t, screenWidth * screenHeight> pixels{};
    std::array<PixelRect, maxChangedRects> changed{};
    int changedCount = 0;
};

// Compares the marked tiles of `pixels` (as Screen::pixels) with the last frame and lists the
// changed areas in last.changed, leaving the frame as it was. Returns their number; 0 when
// nothing changed. A changed pixel in an unmarked tile is not seen.
int findChanges(LastFrame& last, const std::uint8_t* pixels, const TileMarks& marks);
// The same with every tile compared: where no marks can be trusted (a frame just reset), and as
// the check that the marks never miss a change.
int findAllChanges(LastFrame& last, const std::uint8_t* pixels);
// Copies the listed areas of `pixels` into the last frame: the new screen becomes the last.
void acceptChanges(LastFrame& last, const std::uint8_t* pixels);

} // namespace wormfall
