#include "fractionalScale.h"

#include <algorithm>
#include <numeric>

#include "platform/present/convert.h"

namespace wormfall {
namespace {

// [from, to) widened to multiples of `period`, within [0, size): empty where it lay outside.
void widen(int& from, int& to, int period, int size) {
    from = std::max(0, from) / period * period;
    to = std::min(size, (to + period - 1) / period * period);
}

} // namespace

int devicePixels(int logical, int scale120) {
    return (logical * scale120 + 60) / 120;
}

int logicalPixels(int device, int scale120) {
    return device * 120 / scale120;
}

int wholeScaleAbove(int scale120) {
    return (scale120 + 119) / 120;
}

int firstWindowScaleOn(int modeWidth, int modeHeight, int outputScale, int scale120) {
    // A compositor gives the whole scale rounded up from the fractional one; a fractional scale
    // that disagrees (KWin tells 1 before the window is placed) is not yet the output's.
    if (scale120 > 120 * (outputScale - 1) && scale120 <= 120 * outputScale)
        return firstWindowScale(logicalPixels(modeWidth, scale120),
                                logicalPixels(modeHeight, scale120));
    return firstWindowScale(modeWidth / outputScale, modeHeight / outputScale);
}

PixelRect onWholeLogicalPixels(PixelRect rect, int scale120, int bufferWidth, int bufferHeight) {
    // Every `period` device pixels are a whole number of logical ones.
    const int period = scale120 / std::gcd(scale120, 120);
    int x0 = rect.x, x1 = rect.x + rect.width, y0 = rect.y, y1 = rect.y + rect.height;
    widen(x0, x1, period, bufferWidth);
    widen(y0, y1, period, bufferHeight);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

} // namespace wormfall
