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

// Marks the tiles under the boxes the screen has kept so far.
inline void markKeptBoxes(TileMarks& marks, const Screen& screen) {
    for (int k = 0; k < screen.touchedBoxCount; ++k) {
        const TouchedBox& box = screen.touchedBoxes[static_cast<std::size_t>(k)];
        markInside(marks, box.left, box.top, box.right, box.bottom);
    }
}

// The boxes kept so far, folded into the marks.
[[gnu::noinline]] inline void foldBoxes(Screen& screen) {
    markKeptBoxes(screen.touchedTiles, screen);
    screen.touchedBoxCount = 0;
}

// Keeps a box on the screen for marking later, folding the kept ones in when there is no room.
[[gnu::always_inline]] inline void keepBox(Screen& screen, TouchedBox box) {
    if (screen.touchedBoxCount == static_cast<int>(screen.touchedBoxes.size())) [[unlikely]]
        foldBoxes(screen);
    screen.touchedBoxes[static_cast<std::size_t>(screen.touchedBoxCount++)] = box;
}

// The marks with the kept boxes folded in: what a backend looks at.
inline TileMarks touchedTilesOf(const Screen& screen) {
    TileMarks marks = screen.touchedTiles;
    markKeptBoxes(marks, screen);
    return marks;
}

inline void markWholeScreen(Screen& screen) {
    screen.touchedTiles.fill((std::uint64_t{1} << tileColumns) - 1);
}

// Once the platform has been handed the screen to show, the marks start afresh.
inline void clearMarks(Screen& screen) {
    screen.touchedTiles.fill(0);
    screen.touchedBoxCount = 0;
}

} // namespace wormfall
