/*
 * Finds which tiles of a new picture differ from the copy last shown, and brings that copy up to
 * date. Each band of tiles is reduced to a bit mask, and runs of set bits become rectangles in
 * ShownPicture. findChanges leaves the copy's pixels alone; acceptChanges then copies just the
 * listed rectangles, so it must follow findChanges with the same pixels.
 */
#include "changes.h"

#include <cstring>

namespace wormfall {
namespace {

// One bit per tile column of a band, set where a tile differs from the shown copy.
std::uint64_t compareBand(const std::uint8_t* shown, const std::uint8_t* pixels, int band) {
    // The mask has 64 bits, one per column.
    static_assert(tileColumns <= 64);
    std::uint64_t changed = 0;
    const std::size_t first = static_cast<std::size_t>(band * tileHeight * screenWidth);
    for (int row = 0; row < tileHeight; ++row) {
        const std::size_t start = first + static_cast<std::size_t>(row * screenWidth);
        // Most rows of a frame are unchanged: one comparison of the whole row settles those.
        if (std::memcmp(shown + start, pixels + start, screenWidth) == 0) continue;
        for (int column = 0; column < tileColumns; ++column) {
            const std::size_t at = start + static_cast<std::size_t>(column * tileWidth);
            // Bits are only ever set, so one differing row marks the tile for the whole band.
            if (std::memcmp(shown + at, pixels + at, tileWidth) != 0)
                changed |= std::uint64_t{1} << column;
        }
    }
    return changed;
}

} // namespace

int findChanges(ShownPicture& shown, const std::uint8_t* pixels) {
    int count = 0;
    for (int band = 0; band < tileRows; ++band) {
        const std::uint64_t changed = compareBand(shown.pixels.data(), pixels, band);
        int column = 0;
        while (column < tileColumns) {
            // Neighbouring changed tiles join into one rectangle: with bits 1 and 2 set, start is
            // 1 and column stops at 3, giving a width of two tiles. Runs are not joined across
            // bands.
            if (!(changed >> column & 1)) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < tileColumns && (changed >> column & 1))
                ++column;
            shown.changed[static_cast<std::size_t>(count++)] = {
                start * tileWidth, band * tileHeight, (column - start) * tileWidth, tileHeight};
        }
    }
    // Entries past this count may be left from an earlier call.
    shown.changedCount = count;
    return count;
}

void acceptChanges(ShownPicture& shown, const std::uint8_t* pixels) {
    for (int i = 0; i < shown.changedCount; ++i) {
        const PixelRect& area = shown.changed[static_cast<std::size_t>(i)];
        for (int y = area.y; y < area.y + area.height; ++y) {
            // Both pictures are screenWidth bytes a row, one byte per pixel, so one offset serves
            // both.
            const std::size_t at = static_cast<std::size_t>(y * screenWidth + area.x);
            std::memcpy(shown.pixels.data() + at, pixels + at,
                        static_cast<std::size_t>(area.width));
        }
    }
}

int takeChanges(ShownPicture& shown, const std::uint8_t* pixels) {
    const int count = findChanges(shown, pixels);
    acceptChanges(shown, pixels);
    return count;
}

} // namespace wormfall
