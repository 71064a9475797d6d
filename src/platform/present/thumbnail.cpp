#include "thumbnail.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "palette.h"
#include "screen/Screen.h"

namespace wormfall {
namespace {

// Screen pixel s spans [s * size, (s + 1) * size) and thumbnail pixel t spans
// [t * source, (t + 1) * source), both in units of 1 / size of a screen pixel: the overlaps are
// whole numbers, and each thumbnail pixel's add up to `source`. A screen pixel lies in one
// thumbnail pixel, or in two.
ThumbnailAxis mapAxis(int source, int size) {
    // How much of screen pixel s lies in thumbnail pixel t.
    const auto overlap = [&](int s, int t) {
        return static_cast<std::uint32_t>(std::max(
            std::min((t + 1) * source, (s + 1) * size) - std::max(t * source, s * size), 0));
    };
    ThumbnailAxis axis;
    axis.size = size;
    axis.under.resize(static_cast<std::size_t>(source));
    axis.underWeight.resize(static_cast<std::size_t>(source));
    for (int s = 0; s < source; ++s) {
        const int t = s * size / source;
        axis.under[static_cast<std::size_t>(s)] = t;
        axis.underWeight[static_cast<std::size_t>(s)] = overlap(s, t);
    }
    for (int t = 0; t < size; ++t)
        axis.span = std::max(axis.span, ((t + 1) * source - 1) / size - t * source / size + 1);
    axis.start.resize(static_cast<std::size_t>(size));
    axis.weights.resize(static_cast<std::size_t>(size * axis.span));
    for (int t = 0; t < size; ++t) {
        const int start = std::min(t * source / size, source - axis.span);
        axis.start[static_cast<std::size_t>(t)] = start;
        for (int k = 0; k < axis.span; ++k)
            axis.weights[static_cast<std::size_t>(t * axis.span + k)] = overlap(start + k, t);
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

// The screen pixels [from, to) under thumbnail pixels [first, end), whole.
void pixelsUnder(const ThumbnailAxis& axis, int source, int first, int end, int& from, int& to) {
    from = first * source / axis.size;
    to = (end * source + axis.size - 1) / axis.size;
}

// Every channel of every colour is one of the DAC's four steps, 0, 85, 170 or 255, so a
// thumbnail pixel's weighted sum of a channel, counted in steps, is at most 3 x 640 x 480,
// under 2^21: the three channels' sums share one 64-bit number, 21 bits each, and one
// multiply-add moves all three. A change of colour is the difference of two such numbers;
// wrapping in between does no harm, since the sums it ends with fit their fields.
constexpr int colourStep = 85;
constexpr int fieldBits = 21;
static_assert(3 * screenWidth * screenHeight < 1 << fieldBits);

static_assert(std::all_of(vgaPalette.begin(), vgaPalette.end(), [](const VgaColour& colour) {
    return colour.red % colourStep == 0 && colour.green % colourStep == 0 &&
           colour.blue % colourStep == 0;
}));

constexpr std::array<std::uint64_t, 16> stepsOf = [] {
    std::array<std::uint64_t, 16> steps{};
    for (std::size_t c = 0; c < steps.size(); ++c) {
        const VgaColour& colour = vgaPalette[c];
        steps[c] = static_cast<std::uint64_t>(colour.red / colourStep) << 2 * fieldBits |
                   static_cast<std::uint64_t>(colour.green / colourStep) << fieldBits |
                   static_cast<std::uint64_t>(colour.blue / colourStep);
    }
    return steps;
}();

// A screen row all black, to gather from when whole sums are asked for: black adds nothing.
static_assert(stepsOf[0] == 0);
constexpr std::array<std::uint8_t, screenWidth> blackRow{};

// The most screen pixels one thumbnail pixel is read from when averaged anew (8 x 8, a 100 x 75
// preview's): at 1 x 1 a frame would read the whole screen for every changed area.
constexpr int mostReadAnew = 64;

// One thumbnail pixel's colour from its sums: each of its products of weights add up to
// 640 x 480.
inline std::uint32_t pixelOf(std::uint64_t sums, PixelLayout layout) {
    constexpr std::uint32_t total = screenWidth * screenHeight;
    const auto level = [&](int field) {
        const auto steps =
            static_cast<std::uint32_t>(sums >> field * fieldBits) & ((1u << fieldBits) - 1);
        return (steps * colourStep + total / 2) / total;
    };
    return level(2) << layout.redShift | level(1) << layout.greenShift |
           level(0) << layout.blueShift | layout.opaque;
}

bool sameEight(const std::uint8_t* a, const std::uint8_t* b) {
    std::uint64_t left, right;
    std::memcpy(&left, a, sizeof left);
    std::memcpy(&right, b, sizeof right);
    return left == right;
}

// Sums gathered for the thumbnail pixels [x0, x1) x [y0, y1), with a margin of one pixel all
// round for the shares of screen pixels that lie partly outside.
struct Block {
    int x0 = 0, y0 = 0, width = 0;
    std::vector<std::uint64_t>* cells = nullptr;
    std::uint64_t at(int tx, int ty) const {
        return (*cells)[static_cast<std::size_t>((ty - y0 + 1) * width + tx - x0 + 1)];
    }
};

// Gathers into `cells` how the screen pixels of `area` move the sums of the thumbnail pixels
// they lie in, from `was` (rows wasPitch apart) to `now`: each pixel's change of colour times
// its weight there. Eight pixels alike are passed over at once, since a changed area is mostly
// what it was (thin worm lines in a box), and a screen mostly black; eight with any change among
// them are added whole, with no test per pixel that the processor could not foresee.
Block gather(const std::uint8_t* now, const std::uint8_t* was, int wasPitch, PixelRect area,
             const Thumbnail& thumbnail, int x0, int x1, int y0, int y1,
             std::vector<std::uint64_t>& cells) {
    const ThumbnailAxis& ax = thumbnail.across;
    const ThumbnailAxis& ay = thumbnail.down;
    const Block block{x0, y0, x1 - x0 + 2, &cells};
    cells.assign(static_cast<std::size_t>(block.width * (y1 - y0 + 2)), 0);
    const auto across = static_cast<std::uint64_t>(ax.size);
    const auto down = static_cast<std::uint64_t>(ay.size);
    const int xFrom = std::max(area.x, 0), xTo = std::min(area.x + area.width, screenWidth);
    const int yTo = std::min(area.y + area.height, screenHeight);
    for (int y = std::max(area.y, 0); y < yTo; ++y) {
        const auto yIndex = static_cast<std::size_t>(y);
        const std::uint64_t wy = ay.underWeight[yIndex], wyBelow = down - wy;
        std::uint64_t* line =
            cells.data() + static_cast<std::ptrdiff_t>(ay.under[yIndex] - y0 + 1) * block.width;
        const std::uint8_t* to = now + yIndex * screenWidth;
        const std::uint8_t* from = was + static_cast<std::ptrdiff_t>(y) * wasPitch;
        const auto add = [&](int x) {
            const auto xIndex = static_cast<std::size_t>(x);
            const std::uint64_t change = stepsOf[to[x] & 15] - stepsOf[from[x] & 15];
            const std::uint64_t wx = ax.underWeight[xIndex];
            const std::uint64_t here = wx * change, next = (across - wx) * change;
            std::uint64_t* cell = line + (ax.under[xIndex] - x0 + 1);
            cell[0] += wy * here;
            cell[1] += wy * next;
            cell[block.width] += wyBelow * here;
            cell[block.width + 1] += wyBelow * next;
        };
        int x = xFrom;
        for (; x + 8 <= xTo; x += 8)
            if (!sameEight(to + x, from + x))
                for (int k = x; k < x + 8; ++k)
                    add(k);
        for (; x < xTo; ++x)
            add(x);
    }
    return block;
}

// The whole sums of the thumbnail pixels [x0, x1) x [y0, y1), from the screen under them.
Block gatherWhole(const std::uint8_t* pixels, const Thumbnail& thumbnail, int x0, int x1, int y0,
                  int y1, std::vector<std::uint64_t>& cells) {
    PixelRect under;
    int to = 0;
    pixelsUnder(thumbnail.across, screenWidth, x0, x1, under.x, to);
    under.width = to - under.x;
    pixelsUnder(thumbnail.down, screenHeight, y0, y1, under.y, to);
    under.height = to - under.y;
    return gather(pixels, blackRow.data(), 0, under, thumbnail, x0, x1, y0, y1, cells);
}

// Thumbnail pixels [x0, x1) of row ty averaged anew from the screen under them, `across` screen
// pixels wide each: a count known when built lets each pixel's reads be laid out in a row. The
// rows read are those of ty alone, the same for the whole row.
template <int across>
void averageRow(const std::uint8_t* pixels, const Thumbnail& thumbnail, int x0, int x1, int ty,
                PixelLayout layout, std::uint32_t* row) {
    const ThumbnailAxis& ax = thumbnail.across;
    const ThumbnailAxis& ay = thumbnail.down;
    const int span = across > 0 ? across : ax.span;
    const std::uint8_t* top =
        pixels + static_cast<std::ptrdiff_t>(ay.start[static_cast<std::size_t>(ty)]) * screenWidth;
    const std::uint32_t* wy = ay.weights.data() + static_cast<std::ptrdiff_t>(ty) * ay.span;
    int rows = ay.span;
    while (wy[rows - 1] == 0)
        --rows;
    for (int tx = x0; tx < x1; ++tx) {
        const std::uint8_t* under = top + ax.start[static_cast<std::size_t>(tx)];
        const std::uint32_t* wx = ax.weights.data() + static_cast<std::ptrdiff_t>(tx) * span;
        std::uint64_t sums = 0;
        for (int ky = 0; ky < rows; ++ky, under += screenWidth) {
            std::uint64_t line = 0;
#pragma GCC unroll 4
            for (int kx = 0; kx < span; ++kx)
                line += wx[kx] * stepsOf[under[kx] & 15];
            sums += wy[ky] * line;
        }
        row[tx] = pixelOf(sums, layout);
    }
}

std::uint32_t* destRow(void* dest, int destPitch, const Thumbnail& thumbnail, int ty) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dest) +
                                            static_cast<std::ptrdiff_t>(thumbnail.originY + ty) *
                                                destPitch) +
           thumbnail.originX;
}

std::uint64_t& keptSums(Thumbnail& thumbnail, int tx, int ty) {
    return thumbnail
        .sums[static_cast<std::size_t>(ty) * static_cast<std::size_t>(thumbnail.across.size) +
              static_cast<std::size_t>(tx)];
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
    thumbnail.averagedAnew = thumbnail.across.span * thumbnail.down.span <= mostReadAnew;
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

    if (thumbnail.averagedAnew) {
        const auto average = ax.span == 1   ? averageRow<1>
                             : ax.span == 2 ? averageRow<2>
                             : ax.span == 3 ? averageRow<3>
                             : ax.span == 4 ? averageRow<4>
                                            : averageRow<0>;
        for (int ty = y0; ty < y1; ++ty)
            average(pixels, thumbnail, x0, x1, ty, layout, destRow(dest, destPitch, thumbnail, ty));
        return {thumbnail.originX + x0, thumbnail.originY + y0, x1 - x0, y1 - y0};
    }

    const bool fresh = thumbnail.sums.empty();
    if (fresh) {
        // The sums start from what the destination shows.
        const Block all =
            gatherWhole(held ? held : pixels, thumbnail, 0, ax.size, 0, ay.size, thumbnail.whole);
        thumbnail.sums.resize(static_cast<std::size_t>(ax.size) * ay.size);
        for (int ty = 0; ty < ay.size; ++ty)
            for (int tx = 0; tx < ax.size; ++tx)
                keptSums(thumbnail, tx, ty) = all.at(tx, ty);
    }
    if (!held) {
        // Sums just made from these very pixels need no second gathering.
        if (!fresh) {
            const Block whole = gatherWhole(pixels, thumbnail, x0, x1, y0, y1, thumbnail.whole);
            for (int ty = y0; ty < y1; ++ty)
                for (int tx = x0; tx < x1; ++tx)
                    keptSums(thumbnail, tx, ty) = whole.at(tx, ty);
        }
        for (int ty = y0; ty < y1; ++ty) {
            std::uint32_t* row = destRow(dest, destPitch, thumbnail, ty);
            for (int tx = x0; tx < x1; ++tx)
                row[tx] = pixelOf(keptSums(thumbnail, tx, ty), layout);
        }
        return {thumbnail.originX + x0, thumbnail.originY + y0, x1 - x0, y1 - y0};
    }

    // The destination shows `held` already: only the thumbnail pixels whose colour moves are
    // rewritten, and the rectangle given back is theirs. A sum moves far more often than its
    // rounded colour does, and every frame sent costs a round trip to the display.
    const Block moves =
        gather(pixels, held, screenWidth, area, thumbnail, x0, x1, y0, y1, thumbnail.moves);
    int left = x1, right = x0, top = y1, bottom = y0;
    for (int ty = y0; ty < y1; ++ty) {
        std::uint32_t* row = destRow(dest, destPitch, thumbnail, ty);
        for (int tx = x0; tx < x1; ++tx) {
            const std::uint64_t moved = moves.at(tx, ty);
            if (moved == 0) continue;
            const std::uint32_t colour = pixelOf(keptSums(thumbnail, tx, ty) += moved, layout);
            if (colour == row[tx]) continue;
            row[tx] = colour;
            left = std::min(left, tx);
            right = std::max(right, tx + 1);
            top = std::min(top, ty);
            bottom = ty + 1;
        }
    }
    if (left >= right) return {};
    return {thumbnail.originX + left, thumbnail.originY + top, right - left, bottom - top};
}

} // namespace wormfall
