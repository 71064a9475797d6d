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
};

inline std::uint8_t pixelAt(const Screen& screen, int x, int y) {
    return screen.pixels[static_cast<std::size_t>(y * screenWidth + x)];
}

inline bool onScreen(int x, int y) {
    return x >= 0 && x < screenWidth && y >= 0 && y < screenHeight;
}

} // namespace wormfall
