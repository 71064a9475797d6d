// Text on the graphics screen: 80 x 30 cells of 8 x 16 pixels in the VGA font, a cursor that
// wraps at the end of a row and scrolls the whole screen up one row below the last.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Draw.h"
#include "Services.h"
#include "font.h"
#include "touchedTiles.h"

namespace wormfall {

namespace {

constexpr std::size_t rowPixels = static_cast<std::size_t>(screenWidth) * cellHeight;

// Column 1 of the next row; from the last row the screen moves up one row and the new bottom
// row is cleared to 0.
void nextRow(Screen& screen) {
    screen.textColumn = 1;
    if (screen.textRow < textRows) {
        ++screen.textRow;
        return;
    }
    std::uint8_t* const pixels = screen.pixels.data();
    std::memmove(pixels, pixels + rowPixels, screen.pixels.size() - rowPixels);
    std::fill(screen.pixels.end() - static_cast<std::ptrdiff_t>(rowPixels), screen.pixels.end(),
              std::uint8_t{0});
    markWholeScreen(screen);
}

void drawCell(Screen& screen, int row, int column, unsigned char code, std::uint8_t colour) {
    const std::uint8_t* const glyph = vgaFont[code];
    std::uint8_t* cell = screen.pixels.data() +
                         static_cast<std::size_t>((row - 1) * cellHeight) * screenWidth +
                         static_cast<std::size_t>((column - 1) * cellWidth);
    for (int y = 0; y < cellHeight; ++y, cell += screenWidth)
        for (int x = 0; x < cellWidth; ++x)
            cell[x] = (glyph[y] & (0x80u >> x)) != 0 ? colour : std::uint8_t{0};
    const int left = (column - 1) * cellWidth, top = (row - 1) * cellHeight;
    markInside(screen, left, top, left + cellWidth - 1, top + cellHeight - 1);
}

} // namespace

void setTextColour(Screen& screen, int colour) {
    screen.textColour = screenColour(colour, "setTextColour");
}

void printLine(Screen& screen, std::string_view text) {
    const auto room = static_cast<std::size_t>(textColumns - screen.textColumn + 1);
    if (text.size() > room && screen.textColumn != 1) nextRow(screen);
    const auto colour = static_cast<std::uint8_t>(screen.textColour);
    // A full row moves on only when another character follows, so a text that ends in column
    // 80 is followed by one new row, not two.
    bool rowFull = false;
    for (const char ch : text) {
        if (rowFull) {
            nextRow(screen);
            rowFull = false;
        }
        drawCell(screen, screen.textRow, screen.textColumn, static_cast<unsigned char>(ch), colour);
        if (screen.textColumn == textColumns)
            rowFull = true;
        else
            ++screen.textColumn;
    }
    nextRow(screen);
}

} // namespace wormfall
