// The in-memory screen: 640 x 480 colour indices (0..15), the graphics cursor and the text state.
// Every drawing service writes here and nowhere else; a platform backend only ever reads it to
// show a frame, so the pixels are exactly the same with a window or without one.
#pragma once

#include <array>
#include <cstdint>

namespace wormfall {

inline constexpr int screenWidth = 640;
inline constexpr int screenHeight = 480;
inline constexpr int textColumns = 80;
inline constexpr int textRows = 30;
inline constexpr int cellWidth = 8;
inline constexpr int cellHeight = 16;

// The screen in tiles of 16 x 8 pixels, for telling a backend where the drawing went: small
// tiles keep the area it looks at small (a crawl frame writes about 7 % of the screen in
// 16 x 8 tiles, 17 % in 32 x 16 ones).
inline constexpr int tileWidth = 16;
inline constexpr int tileHeight = 8;
inline constexpr int tileColumns = screenWidth / tileWidth;
inline constexpr int tileRows = screenHeight / tileHeight;
static_assert(tileColumns <= 64, "a band of tiles is one 64-bit word");

// A bit per tile, band by band (bit c of band r is the tile at column c, row r).
using TileMarks = std::array<std::uint64_t, tileRows>;

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Screen {
    // Row-major, pixels[y * screenWidth + x].
    std::array<std::uint8_t, screenWidth * screenHeight> pixels{};
    Point graphicsCursor{320, 240};
    int textRow = 1;    // 1..30
    int textColumn = 1; // 1..80
    int textColour = 15;
    // Where the pixel services wrote since the screen was last shown: every changed pixel lies
    // in a marked tile (touchedTiles.h). Showing the screen clears the marks.
    TileMarks touchedTiles{};
};

inline std::uint8_t pixelAt(const Screen& screen, int x, int y) {
    return screen.pixels[static_cast<std::size_t>(y * screenWidth + x)];
}

inline bool onScreen(int x, int y) {
    return x >= 0 && x < screenWidth && y >= 0 && y < screenHeight;
}

} // namespace wormfall
