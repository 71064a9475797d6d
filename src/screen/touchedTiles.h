// Marking the tiles a drawing service writes (Screen::touchedTiles), so that a backend looks at
// those alone instead of comparing the whole screen with what it showed. A mark costs a few
// instructions per call, not per pixel: a service marks the box around what it draws.
#pragma once

#include <algorithm>

#include "Screen.h"

namespace wormfall {

// Marks the tiles under the pixel box from (left, top) to (right, bottom), both corners
// included, which must lie on the screen.
// A box of up to four bands (most of them) takes four stores and no branch on its height:
// bands past its last one store to the last one again, which changes nothing.
inline void markInside(TileMarks& marks, int left, int top, int right, int bottom) {
    const auto at = [](int v, int size) { return static_cast<unsigned>(v) / size; };
    const std::uint64_t columns =
        (std::uint64_t{2} << at(right, tileWidth)) - (std::uint64_t{1} << at(left, tileWidth));
    const unsigned first = at(top, tileHeight);
    const unsigned last = at(bottom, tileHeight);
    if (last - first < 4) [[likely]] {
        for (unsigned k = 0; k < 4; ++k)
            marks[std::min(first + k, last)] |= columns;
        return;
    }
    for (unsigned band = first; band <= last; ++band)
        marks[band] |= columns;
}
inline void markInside(Screen& screen, int left, int top, int right, int bottom) {
    markInside(screen.touchedTiles, left, top, right, bottom);
}

// The marks: what a backend looks at.
inline TileMarks touchedTilesOf(const Screen& screen) {
    return screen.touchedTiles;
}

inline void markWholeScreen(Screen& screen) {
    screen.touchedTiles.fill((std::uint64_t{1} << tileColumns) - 1);
}

// Once the platform has been handed the screen to show, the marks start afresh.
inline void clearMarks(Screen& screen) {
    screen.touchedTiles.fill(0);
}

} // namespace wormfall
