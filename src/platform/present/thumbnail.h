// The whole picture in a destination smaller than 640 x 480 (a settings dialog's preview):
// shrunk to fit with its shape kept, centred, and each thumbnail pixel the average colour of
// the screen area under it, every screen pixel weighted by how much of it lies there. Sampling
// rows and columns instead would drop most one-pixel worm lines; averaged, they show fainter.
// The weights are whole numbers worked out once per size, so the averages are exact. Where a
// thumbnail pixel is read from at most 8 x 8 screen pixels (a 100 x 75 preview and larger), those
// over a changed area are averaged anew. In smaller ones each thumbnail pixel's weighted sums are
// kept from frame to frame instead, so that a frame costs what changed in it, not the whole
// screen area under each thumbnail pixel it reaches (in a 1 x 1 window, every changed area would
// reach the whole screen), and only the thumbnail pixels whose colour moved are written: in a
// tiny thumbnail most frames move none, and such a frame need not be sent to the display.
#pragma once

#include <cstdint>
#include <vector>

#include "changes.h"
#include "palette.h"

namespace wormfall {

// How one direction of the screen (640 or 480 pixels) maps onto `size` thumbnail pixels: screen
// pixel s lies in thumbnail pixel under[s] with the weight underWeight[s], and in the next one
// with the rest of `size`; each thumbnail pixel's weights add up to the screen's size.
struct ThumbnailAxis {
    int size = 0;
    std::vector<int> under;
    std::vector<std::uint32_t> underWeight;
    // The other way round: thumbnail pixel t lies over the `span` screen pixels from start[t]
    // with the weights weights[t * span ...], 0 for those outside it; span is the most any
    // thumbnail pixel lies over.
    int span = 0;
    std::vector<int> start;
    std::vector<std::uint32_t> weights;
};

struct Thumbnail {
    int originX = 0; // the top left thumbnail pixel in the destination
    int originY = 0;
    ThumbnailAxis across;
    ThumbnailAxis down;
    // Where few screen pixels lie under each thumbnail pixel, those over a change are averaged
    // anew from the screen: reading a few pixels just drawn is cheaper than the kept sums, which
    // are many then and have mostly left the processor's caches while the program slept.
    bool averagedAnew = false;
    // Red, green and blue, weighted, of each thumbnail pixel (row by row) as last converted,
    // packed into one number each; empty until a conversion has made all of them.
    std::vector<std::uint64_t> sums;
    // Room for one changed area's moves of the sums and for its whole sums, kept so that a
    // frame allocates nothing.
    std::vector<std::uint64_t> moves;
    std::vector<std::uint64_t> whole;
};

// True when width x height cannot show the picture at a whole scale.
bool needsThumbnail(int width, int height);

// The largest thumbnail that fits into width x height (both at least 1), centred.
Thumbnail fitThumbnail(int width, int height);

// Converts the thumbnail pixels that lie over `area` of the indexed picture (as Screen::pixels)
// into dest, 32-bit pixels whose rows lie destPitch bytes apart, big enough for the thumbnail
// at its origin. Returns the part of the destination written (empty when none). With `held`,
// the indices the destination was last converted from (as convertArea's), and kept sums, only
// the pixels of `area` that differ from them are looked at, only the thumbnail pixels whose
// colour they move are written (none: an empty rectangle), and the areas of one frame must not
// overlap. Otherwise every screen pixel under the area's thumbnail pixels is looked at, and all
// those thumbnail pixels are written.
PixelRect convertThumbnailArea(const std::uint8_t* pixels, const std::uint8_t* held, PixelRect area,
                               Thumbnail& thumbnail, PixelLayout layout, void* dest, int destPitch);

} // namespace wormfall
