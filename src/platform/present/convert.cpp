#include "convert.h"

#include <algorithm>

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

// One screen row widened and repeated into the `Scale` destination rows of its squares,
// skipping the pixels `shown` says the destination shows already (when given). A fixed scale
// lets the compiler unroll the repetition.
template <int Scale>
void widenRow(const std::uint8_t* from, const std::uint8_t* shown, int count,
              const std::uint32_t* colours, std::uint8_t* to, int destPitch) {
    for (int i = 0; i < count; ++i) {
        if (shown && shown[i] == from[i]) continue;
        const std::uint32_t colour = colours[from[i] & 15];
        for (int row = 0; row < Scale; ++row) {
            auto* out = reinterpret_cast<std::uint32_t*>(to + row * destPitch) + i * Scale;
            for (int k = 0; k < Scale; ++k)
                out[k] = colour;
        }
    }
}

void widenRowAnyScale(const std::uint8_t* from, const std::uint8_t* shown, int count,
                      const std::uint32_t* colours, std::uint8_t* to, int destPitch, int scale) {
    for (int i = 0; i < count; ++i) {
        if (shown && shown[i] == from[i]) continue;
        for (int row = 0; row < scale; ++row)
            std::fill_n(reinterpret_cast<std::uint32_t*>(to + row * destPitch) + i * scale, scale,
                        colours[from[i] & 15]);
    }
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
                      const std::uint8_t* shown) {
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
        const std::uint8_t* before = shown ? shown + y * screenWidth + x0 : nullptr;
        const std::uint32_t* table = colours.data();
        switch (scale) {
        case 1:
            widenRow<1>(from, before, count, table, destRow, destPitch);
            break;
        case 2:
            widenRow<2>(from, before, count, table, destRow, destPitch);
            break;
        case 3:
            widenRow<3>(from, before, count, table, destRow, destPitch);
            break;
        case 4:
            widenRow<4>(from, before, count, table, destRow, destPitch);
            break;
        default:
            widenRowAnyScale(from, before, count, table, destRow, destPitch, scale);
            break;
        }
        destRow += static_cast<std::ptrdiff_t>(scale) * destPitch;
    }
    return {placement.originX + x0 * scale, placement.originY + y0 * scale, count * scale,
            (y1 - y0) * scale};
}

} // namespace wormfall
