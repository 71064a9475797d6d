// The indexed screen turned into 32-bit pixels of a window: each index through a 16-entry
// colour table (already in the window's pixel format), scaled by a whole number with square
// pixels and nearest-neighbour sampling, in one pass, straight into the destination.
#pragma once

#include <array>
#include <cstdint>

#include "changes.h"

namespace wormfall {

// Where the picture lies in a destination: each screen pixel becomes scale x scale pixels, the
// top left one at (originX, originY).
struct Placement {
    int scale = 1;
    int originX = 0;
    int originY = 0;
    bool operator==(const Placement&) const = default;
};

// The largest whole scale at which 640 x 480 fits into width x height, centred, the rest left
// as a black border. Below 640 x 480 the scale stays 1 and the picture is cut at the edges.
Placement fitPicture(int width, int height);

// The scale of a first window: the largest whole multiple of 640 x 480 that fits into a
// desktop's usable area with room for the window's title bar and the desktop's panels.
int firstWindowScale(int usableWidth, int usableHeight);

// Converts `area` of the indexed picture (as Screen::pixels) into dest, a destination of
// destWidth x destHeight 32-bit pixels whose rows lie destPitch bytes apart. Screen pixels
// whose scaled square is not wholly inside the destination are left out. Returns the part of
// the destination written (empty when none). With `held` (the indices the destination shows
// now, as Screen::pixels) only the pixels that differ from it are written: a changed tile is
// mostly unchanged pixels, and each pixel skipped is scale x scale writes saved.
PixelRect convertArea(const std::uint8_t* pixels, PixelRect area,
                      const std::array<std::uint32_t, 16>& colours, void* dest, int destPitch,
                      int destWidth, int destHeight, Placement placement,
                      const std::uint8_t* held = nullptr);

} // namespace wormfall
