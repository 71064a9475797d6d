#include "thumbnail.h"

#include <algorithm>
#include <cstring>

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
    // Screen pixel s spans [s * size, (s + 1) * size): one thumbnail pixel, or two.
    axis.under.resize(static_cast<std::size_t>(source));
    axis.underWeight.resize(static_cast<std::size_t>(source));
    for (int s = 0; s < source; ++s) {
        const int t = s * size / source;
        axis.under[static_cast<std::size_t>(s)] = t;
        axis.underWeight[static_cast<std::size_t>(s)] =
            static_cast<std::uint32_t>(std::min((t + 1) * source, (s + 1) * size) - s * size);
    }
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

std::size_t sumIndex(const Thumbnail& thumbnail, int tx, int ty) {
    return (static_cast<std::size_t>(ty) * static_cast<std::size_t>(thumbnail.across.size) +
            static_cast<std::size_t>(tx)) *
           3;
}

// The sums of the thumbnail pixels [x0, x1) x [y0, y1), from every screen pixel under them.
void sumAnew(const std::uint8_t* pixels, Thumbnail& thumbnail, int x0, int x1, int y0, int y1) {
    const ThumbnailAxis& ax = thumbnail.across;
    const ThumbnailAxis& ay = thumbnail.down;
    for (int ty = y0; ty < y1; ++ty) {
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
            std::uint32_t* sums = &thumbnail.sums[sumIndex(thumbnail, tx, ty)];
            sums[0] = red;
            sums[1] = green;
            sums[2] = blue;
        }
    }
}

// Above this many screen pixels under a thumbnail pixel, a frame's changes are cheaper to add
// than the pixels over them to sum anew (measured with crawlFrameThumbnail).
constexpr int blockForChanges = 32;

bool sameEight(const std::uint8_t* a, const std::uint8_t* b) {
    std::uint64_t left, right;
    std::memcpy(&left, a, sizeof left);
    std::memcpy(&right, b, sizeof right);
    return left == right;
}

// Each pixel of `area` that differs from `held` moves the sums of the thumbnail pixels it lies
// in by its change of colour times its weight there. Unsigned arithmetic wraps, and the sums
// it ends with are those of the pixels, so a fall in colour needs no sign.
void addChanges(const std::uint8_t* pixels, const std::uint8_t* held, PixelRect area,
                Thumbnail& thumbnail) {
    const ThumbnailAxis& ax = thumbnail.across;
    const ThumbnailAxis& ay = thumbnail.down;
    const auto across = static_cast<std::uint32_t>(ax.size);
    const auto down = static_cast<std::uint32_t>(ay.size);
    const int xFrom = std::max(area.x, 0), xTo = std::min(area.x + area.width, screenWidth);
    const int yTo = std::min(area.y + area.height, screenHeight);
    for (int y = std::max(area.y, 0); y < yTo; ++y) {
        const auto yIndex = static_cast<std::size_t>(y);
        const int ty = ay.under[yIndex];
        const std::uint32_t wy[2] = {ay.underWeight[yIndex], down - ay.underWeight[yIndex]};
        const std::size_t row = static_cast<std::size_t>(y) * screenWidth;
        for (int x = xFrom; x < xTo; ++x) {
            const std::size_t i = row + static_cast<std::size_t>(x);
            // A changed area is mostly what it was (thin worm lines in a box): eight pixels
            // the same are passed over at once.
            if (x + 8 <= xTo && sameEight(pixels + i, held + i)) {
                x += 7;
                continue;
            }
            if (pixels[i] == held[i]) continue;
            const VgaColour& now = vgaPalette[pixels[i] & 15];
            const VgaColour& was = vgaPalette[held[i] & 15];
            const std::uint32_t change[3] = {static_cast<std::uint32_t>(now.red - was.red),
                                             static_cast<std::uint32_t>(now.green - was.green),
                                             static_cast<std::uint32_t>(now.blue - was.blue)};
            const auto xIndex = static_cast<std::size_t>(x);
            const int tx = ax.under[xIndex];
            const std::uint32_t wx[2] = {ax.underWeight[xIndex], across - ax.underWeight[xIndex]};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const std::uint32_t w = wx[dx] * wy[dy];
                    if (w == 0) continue;
                    std::uint32_t* sums = &thumbnail.sums[sumIndex(thumbnail, tx + dx, ty + dy)];
                    for (int c = 0; c < 3; ++c)
                        sums[c] += w * change[c];
                }
        }
    }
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
    thumbnail.fromChanges = screenWidth * screenHeight > blockForChanges * across * down;
    return thumbnail;
}

PixelRect convertThumbnailArea(const std::uint8_t* pixels, const std::uint8_t* held, PixelRect area,
                               Thumbnail& thumbnail, PixelLayout layout, void* dest,
                               int destPitch) {
    const ThumbnailAxis& ax = thumbnail.across;
    const ThumbnailAxis& ay = thumbnail.down;
    int x0, x1, y0, y1;
    pixelsOver(ax, screenWidth, area.x, area.x + area.width, x0, x1);
    pixelsOver(ay, screenHeight, area.y, area.y + area.height, y0, y1);
    if (x0 >= x1 || y0 >= y1) return {};

    const bool fresh = thumbnail.sums.empty();
    if (fresh) {
        thumbnail.sums.resize(static_cast<std::size_t>(ax.size) * ay.size * 3);
        sumAnew(held ? held : pixels, thumbnail, 0, ax.size, 0, ay.size);
    }
    if (held && thumbnail.fromChanges)
        addChanges(pixels, held, area, thumbnail);
    else if (!fresh || held)
        sumAnew(pixels, thumbnail, x0, x1, y0, y1);

    // Each thumbnail pixel's products of weights add up to 640 x 480.
    constexpr std::uint32_t total = screenWidth * screenHeight;
    const auto level = [](std::uint32_t sum) { return (sum + total / 2) / total; };
    for (int ty = y0; ty < y1; ++ty) {
        auto* row = reinterpret_cast<std::uint32_t*>(
            static_cast<std::uint8_t*>(dest) +
            static_cast<std::ptrdiff_t>(thumbnail.originY + ty) * destPitch);
        const std::uint32_t* sums = &thumbnail.sums[sumIndex(thumbnail, x0, ty)];
        for (int tx = x0; tx < x1; ++tx, sums += 3)
            row[thumbnail.originX + tx] = level(sums[0]) << layout.redShift |
                                          level(sums[1]) << layout.greenShift |
                                          level(sums[2]) << layout.blueShift | layout.opaque;
    }
    return {thumbnail.originX + x0, thumbnail.originY + y0, x1 - x0, y1 - y0};
}

} // namespace wormfall
