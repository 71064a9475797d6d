#include "convert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "screen/Screen.h"

namespace wormfall {
namespace {

// The first screen coordinate whose scaled square starts at or after 0, and one past the last
// whose square ends within `size`.
int firstVisible(int origin, int scale) {
    return origin >= 0 ? 0 : (-origin + scale - 1) / scale;
}
int endVisible(int origin, int scale, int size) {
    return size - origin < 0 ? 0 : (size - origin) / scale;
}

// One pixel's colour, repeated over its square. Scale 0 stands for any scale, given at run
// time; a fixed scale lets the compiler unroll the repetition.
template <int Scale>
inline void putSquare(std::uint32_t colour, std::uint8_t* to, int destPitch, int i, int scale) {
    const int side = Scale > 0 ? Scale : scale;
    for (int row = 0; row < side; ++row)
        std::fill_n(reinterpret_cast<std::uint32_t*>(to + row * destPitch) + i * side, side,
                    colour);
}

// One screen row widened into the destination rows of its squares, skipping what `held` says
// the destination shows already (when given). The skip is taken eight pixels at a time: worm
// pixels are sparse, and a test per pixel would be a branch the processor cannot foresee.
template <int Scale>
void widenRow(const std::uint8_t* from, const std::uint8_t* held, int count,
              const std::uint32_t* colours, std::uint8_t* to, int destPitch, int scale) {
    int i = 0;
    if (held) {
        for (; i + 8 <= count; i += 8) {
            std::uint64_t now, before;
            std::memcpy(&now, from + i, 8);
            std::memcpy(&before, held + i, 8);
            if (now == before) continue;
            for (int k = i; k < i + 8; ++k)
                putSquare<Scale>(colours[from[k] & 15], to, destPitch, k, scale);
        }
    }
    for (; i < count; ++i)
        putSquare<Scale>(colours[from[i] & 15], to, destPitch, i, scale);
}

} // namespace

Placement fitPicture(int width, int height) {
    const int scale = std::max(1, std::min(width / screenWidth, height / screenHeight));
    return {scale, (width - screenWidth * scale) / 2, (height - screenHeight * scale) / 2};
}

int firstWindowScale(int usableWidth, int usableHeight) {
    // A title bar and a panel take up to about 64 pixels of the height.
    constexpr int heightMargin = 64;
    return std::max(
        1, std::min(usableWidth / screenWidth, (usableHeight - heightMargin) / screenHeight));
}

PixelRect convertArea(const std::uint8_t* pixels, PixelRect area,
                      const std::array<std::uint32_t, 16>& colours, void* dest, int destPitch,
                      int destWidth, int destHeight, Placement placement,
                      const std::uint8_t* held) {
    const int scale = placement.scale;
    const int x0 = std::max({area.x, 0, firstVisible(placement.originX, scale)});
    const int y0 = std::max({area.y, 0, firstVisible(placement.originY, scale)});
    const int x1 = std::min(
        {area.x + area.width, screenWidth, endVisible(placement.originX, scale, destWidth)});
    const int y1 = std::min(
        {area.y + area.height, screenHeight, endVisible(placement.originY, scale, destHeight)});
    if (x0 >= x1 || y0 >= y1) return {};

    const int count = x1 - x0;
    auto* destRow = static_cast<std::uint8_t*>(dest) +
                    static_cast<std::ptrdiff_t>(placement.originY + y0 * scale) * destPitch +
                    static_cast<std::ptrdiff_t>(placement.originX + x0 * scale) * 4;
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* from = pixels + y * screenWidth + x0;
        const std::uint8_t* before = held ? held + y * screenWidth + x0 : nullptr;
        const std::uint32_t* table = colours.data();
        switch (scale) {
        case 1:
            widenRow<1>(from, before, count, table, destRow, destPitch, scale);
            break;
        case 2:
            widenRow<2>(from, before, count, table, destRow, destPitch, scale);
            break;
        case 3:
            widenRow<3>(from, before, count, table, destRow, destPitch, scale);
            break;
        case 4:
            widenRow<4>(from, before, count, table, destRow, destPitch, scale);
            break;
        default:
            widenRow<0>(from, before, count, table, destRow, destPitch, scale);
            break;
        }
        destRow += static_cast<std::ptrdiff_t>(scale) * destPitch;
    }
    return {placement.originX + x0 * scale, placement.originY + y0 * scale, count * scale,
            (y1 - y0) * scale};
}

} // namespace wormfall
