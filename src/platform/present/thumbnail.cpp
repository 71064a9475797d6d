#include "thumbnail.h"

#include <algorithm>

#include "palette.h"
#include "screen/Screen.h"

namespace wormfall {
namespace {

// Thumbnail pixel t spans [t * source, (t + 1) * source) and screen pixel s spans
// [s * size, (s + 1) * size), both in units of 1 / size of a screen pixel: the overlaps are
// whole numbers, and each thumbnail pixel's add up to `source`.
ThumbnailAxis mapAxis(int source, int size) {
    ThumbnailAxis axis;
    axis.size = size;
    axis.first.resize(static_cast<std::size_t>(size));
    axis.begin.resize(static_cast<std::size_t>(size) + 1);
    for (int t = 0; t < size; ++t) {
        const int from = t * source, to = (t + 1) * source;
        axis.first[static_cast<std::size_t>(t)] = from / size;
        axis.begin[static_cast<std::size_t>(t)] = static_cast<int>(axis.weights.size());
        for (int s = from / size; s * size < to; ++s)
            axis.weights.push_back(static_cast<std::uint32_t>(std::min(to, (s + 1) * size) -
                                                              std::max(from, s * size)));
    }
    axis.begin[static_cast<std::size_t>(size)] = static_cast<int>(axis.weights.size());
    return axis;
}

// The thumbnail pixels [first, end) whose screen span meets screen pixels [from, to): pixel t
// spans [t * source, (t + 1) * source) / size.
void pixelsOver(const ThumbnailAxis& axis, int source, int from, int to, int& first, int& end) {
    from = std::max(from, 0);
    to = std::min(to, source);
    first = end = 0;
    if (from >= to) return;
    first = from * axis.size / source;
    end = std::min(axis.size, (to * axis.size + source - 1) / source);
}

} // namespace

bool needsThumbnail(int width, int height) {
    return width < screenWidth || height < screenHeight;
}

Thumbnail fitThumbnail(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    int across = width, down = height;
    // The narrower fit wins; the other side is rounded to the nearest pixel that fits.
    if (width * screenHeight <= height * screenWidth)
        down = std::clamp((width * screenHeight + screenWidth / 2) / screenWidth, 1, height);
    else
        across = std::clamp((height * screenWidth + screenHeight / 2) / screenHeight, 1, width);
    Thumbnail thumbnail;
    thumbnail.originX = (width - across) / 2;
    thumbnail.originY = (height - down) / 2;
    thumbnail.across = mapAxis(screenWidth, across);
    thumbnail.down = mapAxis(screenHeight, down);
    return thumbnail;
}

PixelRect convertThumbnailArea(const std::uint8_t* pixels, PixelRect area,
                               const Thumbnail& thumbnail, PixelLayout layout, void* dest,
                               int destPitch) {
    const ThumbnailAxis& ax = thumbnail.across;
    const ThumbnailAxis& ay = thumbnail.down;
    int x0, x1, y0, y1;
    pixelsOver(ax, screenWidth, area.x, area.x + area.width, x0, x1);
    pixelsOver(ay, screenHeight, area.y, area.y + area.height, y0, y1);
    if (x0 >= x1 || y0 >= y1) return {};

    // Each thumbnail pixel's products of weights add up to 640 x 480.
    constexpr std::uint32_t total = screenWidth * screenHeight;
    for (int ty = y0; ty < y1; ++ty) {
        auto* row = reinterpret_cast<std::uint32_t*>(
            static_cast<std::uint8_t*>(dest) +
            static_cast<std::ptrdiff_t>(thumbnail.originY + ty) * destPitch);
        const auto yIndex = static_cast<std::size_t>(ty);
        for (int tx = x0; tx < x1; ++tx) {
            const auto xIndex = static_cast<std::size_t>(tx);
            std::uint32_t red = 0, green = 0, blue = 0;
            for (int j = ay.begin[yIndex]; j < ay.begin[yIndex + 1]; ++j) {
                const std::uint32_t wy = ay.weights[static_cast<std::size_t>(j)];
                const std::uint8_t* line = pixels +
                                           (ay.first[yIndex] + j - ay.begin[yIndex]) * screenWidth +
                                           ax.first[xIndex] - ax.begin[xIndex];
                for (int i = ax.begin[xIndex]; i < ax.begin[xIndex + 1]; ++i) {
                    const std::uint32_t w = wy * ax.weights[static_cast<std::size_t>(i)];
                    const VgaColour& c = vgaPalette[line[i] & 15];
                    red += w * c.red;
                    green += w * c.green;
                    blue += w * c.blue;
                }
            }
            const auto level = [](std::uint32_t sum) { return (sum + total / 2) / total; };
            row[thumbnail.originX + tx] = level(red) << layout.redShift |
                                          level(green) << layout.greenShift |
                                          level(blue) << layout.blueShift | layout.opaque;
        }
    }
    return {thumbnail.originX + x0, thumbnail.originY + y0, x1 - x0, y1 - y0};
}

} // namespace wormfall
