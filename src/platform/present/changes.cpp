#include "changes.h"

#include <cstring>

namespace wormfall {
namespace {

// One bit per tile column of a band, set where a tile differs from the shown copy; the copy's
// rows are updated on the way.
std::uint32_t compareBand(std::uint8_t* shown, const std::uint8_t* pixels, int band) {
    static_assert(tileColumns <= 32);
    std::uint32_t changed = 0;
    const std::size_t first = static_cast<std::size_t>(band * tileHeight * screenWidth);
    for (int row = 0; row < tileHeight; ++row) {
        const std::size_t start = first + static_cast<std::size_t>(row * screenWidth);
        // Most rows of a frame are unchanged: one comparison of the whole row settles those.
        if (std::memcmp(shown + start, pixels + start, screenWidth) == 0) continue;
        for (int column = 0; column < tileColumns; ++column) {
            const std::size_t at = start + static_cast<std::size_t>(column * tileWidth);
            if (std::memcmp(shown + at, pixels + at, tileWidth) != 0) {
                std::memcpy(shown + at, pixels + at, tileWidth);
                changed |= std::uint32_t{1} << column;
            }
        }
    }
    return changed;
}

} // namespace

int takeChanges(ShownPicture& shown, const std::uint8_t* pixels) {
    int count = 0;
    for (int band = 0; band < tileRows; ++band) {
        const std::uint32_t changed = compareBand(shown.pixels.data(), pixels, band);
        int column = 0;
        while (column < tileColumns) {
            if (!(changed >> column & 1u)) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < tileColumns && (changed >> column & 1u))
                ++column;
            shown.changed[static_cast<std::size_t>(count++)] = {
                start * tileWidth, band * tileHeight, (column - start) * tileWidth, tileHeight};
        }
    }
    shown.changedCount = count;
    return count;
}

} // namespace wormfall
