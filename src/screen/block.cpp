// Pixel blocks in the planar format: a little-endian width and height, then each row as bit
// planes 0 to 3, leftmost pixel in bit 7. Capture and placement refuse anything that would
// reach past the store or off the screen.
#include "Draw.h"

#include "RunEnd.h"
#include "touchedTiles.h"

#include <algorithm>

namespace wormfall {

namespace {

std::size_t planeBytes(int width) {
    return static_cast<std::size_t>((width + 7) / 8);
}

[[noreturn]] void refuse(const char* where) {
    failService("Illegal function call", where);
}

std::size_t pixelIndex(int x, int y) {
    return static_cast<std::size_t>(y * screenWidth + x);
}

// The colour of block pixel (column, row), gathered from its four planes.
std::uint8_t storedPixel(std::span<const std::uint8_t> store, int width, int column, int row) {
    const std::size_t plane = planeBytes(width);
    const std::size_t rowStart = 4 + static_cast<std::size_t>(row) * 4 * plane;
    const std::size_t byte = static_cast<std::size_t>(column / 8);
    const int bit = 7 - column % 8;
    std::uint8_t colour = 0;
    for (std::size_t k = 0; k < 4; ++k)
        if ((store[rowStart + k * plane + byte] >> bit) & 1)
            colour |= static_cast<std::uint8_t>(1u << k);
    return colour;
}

std::uint8_t combined(std::uint8_t onScreen, std::uint8_t stored, BlockMode mode) {
    switch (mode) {
    case BlockMode::orWith:
        return onScreen | stored;
    case BlockMode::andWith:
        return onScreen & stored;
    case BlockMode::invertedCopy:
        return stored ^ 15;
    case BlockMode::xorWith:
        return onScreen ^ stored;
    case BlockMode::copy:
        break;
    }
    return stored;
}

} // namespace

std::size_t blockBytes(int width, int height) {
    return 4 + static_cast<std::size_t>(height) * 4 * planeBytes(width);
}

void captureBlock(Screen& screen, int x1, int y1, int x2, int y2, std::span<std::uint8_t> store) {
    if (!onScreen(x1, y1) || !onScreen(x2, y2)) refuse("captureBlock");
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    const int width = std::max(x1, x2) - left + 1;
    const int height = std::max(y1, y2) - top + 1;
    if (store.size() < blockBytes(width, height)) refuse("captureBlock");

    store[0] = static_cast<std::uint8_t>(width & 0xff);
    store[1] = static_cast<std::uint8_t>(width >> 8);
    store[2] = static_cast<std::uint8_t>(height & 0xff);
    store[3] = static_cast<std::uint8_t>(height >> 8);
    const std::size_t plane = planeBytes(width);
    for (int row = 0; row < height; ++row) {
        const std::size_t rowStart = 4 + static_cast<std::size_t>(row) * 4 * plane;
        std::fill_n(store.begin() + static_cast<std::ptrdiff_t>(rowStart), 4 * plane, 0);
        for (int column = 0; column < width; ++column) {
            const std::uint8_t colour = pixelAt(screen, left + column, top + row);
            const std::size_t byte = static_cast<std::size_t>(column / 8);
            const auto bit = static_cast<std::uint8_t>(0x80u >> (column % 8));
            for (std::size_t k = 0; k < 4; ++k)
                if ((colour >> k) & 1) store[rowStart + k * plane + byte] |= bit;
        }
    }
    screen.graphicsCursor = {x2, y2};
}

void putBlock(Screen& screen, int x, int y, std::span<const std::uint8_t> store, BlockMode mode) {
    // A mode is a code from 0 to 4 wherever it came from; any other is refused.
    if (mode < BlockMode::orWith || mode > BlockMode::xorWith) refuse("putBlock");
    if (store.size() < 4) refuse("putBlock");
    const int width = store[0] | store[1] << 8;
    const int height = store[2] | store[3] << 8;
    if (store.size() < blockBytes(width, height)) refuse("putBlock");
    // The whole rectangle must lie on the screen; wide types keep x + width from overflowing.
    if (!onScreen(x, y) || static_cast<long long>(x) + width > screenWidth ||
        static_cast<long long>(y) + height > screenHeight)
        refuse("putBlock");

    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            std::uint8_t& pixel = screen.pixels[pixelIndex(x + column, y + row)];
            pixel = combined(pixel, storedPixel(store, width, column, row), mode);
        }
    if (width > 0 && height > 0) markInside(screen, x, y, x + width - 1, y + height - 1);
    screen.graphicsCursor = {x, y};
}

} // namespace wormfall
