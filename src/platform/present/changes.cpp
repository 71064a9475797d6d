/*
 * Finds where a new indexed frame differs from the kept one and brings the kept one up to date.
 * findChanges narrows marked tiles to pixel boxes and joins neighbours, while findAllChanges first
 * makes the marks itself by comparing every band. Both replace the list in LastFrame, which
 * acceptChanges then reads, so acceptChanges needs the same pixels as the search before it.
 */
#include "changes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace wormfall {
namespace {

static_assert(std::endian::native == std::endian::little,
              "a word's lowest byte is its leftmost pixel");

// One bit per tile column of a band, set where a tile differs from the last frame.
std::uint64_t compareBand(const std::uint8_t* before, const std::uint8_t* pixels, int band) {
    std::uint64_t changed = 0;
    const std::size_t first = static_cast<std::size_t>(band * tileHeight * screenWidth);
    for (int row = 0; row < tileHeight; ++row) {
        const std::size_t start = first + static_cast<std::size_t>(row * screenWidth);
        // Most rows of a frame are unchanged: one comparison of the whole row settles those.
        if (std::memcmp(before + start, pixels + start, screenWidth) == 0) continue;
        for (int column = 0; column < tileColumns; ++column) {
            const std::size_t at = start + static_cast<std::size_t>(column * tileWidth);
            if (std::memcmp(before + at, pixels + at, tileWidth) != 0)
                changed |= std::uint64_t{1} << column;
        }
    }
    return changed;
}

// The box around the changed pixels of one tile; empty (width 0) when none changed.
PixelRect changedBox(const std::uint8_t* before, const std::uint8_t* pixels, int column, int band) {
    static_assert(tileWidth == 16, "a tile's row is two words");
    std::uint64_t left = 0, right = 0; // the differing bits of all rows, per half
    int top = -1, bottom = -1;
    const int x = column * tileWidth;
    for (int row = 0; row < tileHeight; ++row) {
        const std::size_t at =
            static_cast<std::size_t>((band * tileHeight + row) * screenWidth + x);
        std::uint64_t was[2], now[2];
        std::memcpy(was, before + at, sizeof was);
        std::memcpy(now, pixels + at, sizeof now);
        // XOR leaves a nonzero byte exactly where a pixel differs, so the OR over all rows keeps
        // every changed column of the tile.
        const std::uint64_t l = was[0] ^ now[0], r = was[1] ^ now[1];
        if ((l | r) == 0) continue;
        if (top < 0) top = row;
        bottom = row;
        left |= l;
        right |= r;
    }
    if (top < 0) return {};
    // With pixels 5 and 9 changed, left's lowest set bit is in byte 5, so first is 5; right's
    // highest is in byte 1, so lastByte is 15 - 6 = 9 and the width 5. A zero half holds no
    // change, hence the tests; top >= 0 ensures that one half is nonzero.
    const int first = left ? std::countr_zero(left) / 8 : 8 + std::countr_zero(right) / 8;
    const int lastByte = right ? 15 - std::countl_zero(right) / 8 : 7 - std::countl_zero(left) / 8;
    return {x + first, band * tileHeight + top, lastByte - first + 1, bottom - top + 1};
}

void widen(PixelRect& run, const PixelRect& box) {
    // Both far edges are taken before x and y move, since they depend on the old origin.
    const int right = std::max(run.x + run.width, box.x + box.width);
    const int bottom = std::max(run.y + run.height, box.y + box.height);
    run.x = std::min(run.x, box.x);
    run.y = std::min(run.y, box.y);
    run.width = right - run.x;
    run.height = bottom - run.y;
}

} // namespace

int findChanges(LastFrame& last, const std::uint8_t* pixels, const TileMarks& marks) {
    int count = 0;
    for (int band = 0; band < tileRows; ++band) {
        std::uint64_t marked = marks[static_cast<std::size_t>(band)];
        PixelRect run{};
        int runEnd = -1; // the column after the run's last changed tile
        while (marked != 0) {
            const int column = std::countr_zero(marked);
            // Clears the lowest set bit, so columns come left to right, as the runEnd test needs.
            marked &= marked - 1;
            const PixelRect box = changedBox(last.pixels.data(), pixels, column, band);
            // A marked but unchanged tile leaves runEnd alone and so splits a run: changes in
            // columns 3 and 5 give two rectangles.
            if (box.width == 0) continue;
            if (column == runEnd) {
                widen(run, box);
            } else {
                if (run.width > 0) last.changed[static_cast<std::size_t>(count++)] = run;
                run = box;
            }
            runEnd = column + 1;
        }
        // The band's last run has no successor to store it; runs never join across bands.
        if (run.width > 0) last.changed[static_cast<std::size_t>(count++)] = run;
    }
    last.changedCount = count;
    return count;
}

int findAllChanges(LastFrame& last, const std::uint8_t* pixels) {
    TileMarks differing{};
    for (int band = 0; band < tileRows; ++band)
        differing[static_cast<std::size_t>(band)] = compareBand(last.pixels.data(), pixels, band);
    return findChanges(last, pixels, differing);
}

void acceptChanges(LastFrame& last, const std::uint8_t* pixels) {
    // Copying the boxes is enough, as they cover every difference the search found.
    for (int i = 0; i < last.changedCount; ++i) {
        const PixelRect& area = last.changed[static_cast<std::size_t>(i)];
        for (int y = area.y; y < area.y + area.height; ++y) {
            const std::size_t at = static_cast<std::size_t>(y * screenWidth + area.x);
            std::memcpy(last.pixels.data() + at, pixels + at, static_cast<std::size_t>(area.width));
        }
    }
}

} // namespace wormfall
