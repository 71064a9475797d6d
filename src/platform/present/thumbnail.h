// The whole picture in a destination smaller than 640 x 480 (a settings dialog's preview):
// shrunk to fit with its shape kept, centred, and each thumbnail pixel the average colour of
// the screen area under it, every screen pixel weighted by how much of it lies there. Sampling
// rows and columns instead would drop most one-pixel worm lines; averaged, they show fainter.
// The weights are whole numbers worked out once per size, so the averages are exact.
#pragma once

#include <cstdint>
#include <vector>

#include "changes.h"

namespace wormfall {

// How one direction of the screen (640 or 480 pixels) maps onto `size` thumbnail pixels:
// thumbnail pixel t covers screen pixels first[t] onwards, with the weights
// weights[begin[t]] .. weights[begin[t + 1] - 1], which add up to the screen's size.
struct ThumbnailAxis {
    int size = 0;
    std::vector<int> first;
    std::vector<int> begin;
    std::vector<std::uint32_t> weights;
};

struct Thumbnail {
    int originX = 0; // the top left thumbnail pixel in the destination
    int originY = 0;
    ThumbnailAxis across;
    ThumbnailAxis down;
};

// Where each colour channel lies in a 32-bit destination pixel, and the bits that make it
// opaque (0 when it has no alpha).
struct PixelLayout {
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
    std::uint32_t opaque = 0;
};

// True when width x height cannot show the picture at a whole scale.
bool needsThumbnail(int width, int height);

// The largest thumbnail that fits into width x height (both at least 1), centred.
Thumbnail fitThumbnail(int width, int height);

// Converts the thumbnail pixels that lie over `area` of the indexed picture (as Screen::pixels)
// into dest, 32-bit pixels whose rows lie destPitch bytes apart, big enough for the thumbnail
// at its origin. Returns the part of the destination written (empty when none).
PixelRect convertThumbnailArea(const std::uint8_t* pixels, PixelRect area,
                               const Thumbnail& thumbnail, PixelLayout layout, void* dest,
                               int destPitch);

} // namespace wormfall
