// eraseAndDrawFivePoints: eraseAndDrawChain for two chains of five points held in vector lanes,
// as the worm step works out its bodies. The chains' box, the steps of their ten lines, where
// each line starts on the screen and its short-line entry are found for all lines at once,
// leaving only the stores line by line. x86 only (the lanes are SSE2's); elsewhere the worm step
// draws through eraseAndDrawChain.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "chain.h"

namespace wormfall {

// Five points in the 16-bit lanes of two vectors: the x in lanes 0 to 4 of one, the y in the
// same lanes of the other. Lanes 5 to 7 repeat lane 4, so that every lane is one of the points.
struct FivePoints {
    __m128i x, y;
};

namespace fiveLanes {

// Lane 0 becomes the minimum (or maximum) of x's lanes, lane 4 that of y's.
template <typename Pick>
[[gnu::always_inline]] inline __m128i foldXY(__m128i x, __m128i y, Pick pick) {
    __m128i v = pick(_mm_unpacklo_epi64(x, y), _mm_unpackhi_epi64(x, y));
    v = pick(v, _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(1, 0, 3, 2)),
                                    _MM_SHUFFLE(1, 0, 3, 2)));
    return pick(v, _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)),
                                       _MM_SHUFFLE(2, 3, 0, 1)));
}

// Lane k as an int.
[[gnu::always_inline]] inline int lane(__m128i v, int k) {
    alignas(16) std::array<std::int16_t, 8> lanes;
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes.data()), v);
    return lanes[static_cast<std::size_t>(k)];
}

// Lane k (1 to 4): lane k - 1 minus lane k, the step from a point back to the one before; and
// the step from the one before on to the point.
[[gnu::always_inline]] inline __m128i stepBack(__m128i v) {
    return _mm_sub_epi16(_mm_slli_si128(v, 2), v);
}
[[gnu::always_inline]] inline __m128i stepOn(__m128i v) {
    return _mm_sub_epi16(v, _mm_slli_si128(v, 2));
}

// Every lane from 1 to 4 lies within the short-line table's reach.
[[gnu::always_inline]] inline bool allShort(__m128i a, __m128i b, __m128i c, __m128i d) {
    const auto size = [](__m128i v) {
        return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
    };
    const __m128i largest =
        _mm_max_epi16(_mm_max_epi16(size(a), size(b)), _mm_max_epi16(size(c), size(d)));
    const int beyond =
        _mm_movemask_epi8(_mm_cmpgt_epi16(largest, _mm_set1_epi16(linePixels::shortReach)));
    return (beyond & 0x03fc) == 0; // the bytes of lanes 1 to 4
}

// The short-line entries of the steps (run, rise), lane by lane.
[[gnu::always_inline]] inline __m128i entries(__m128i run, __m128i rise) {
    using namespace linePixels;
    return _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(run, _mm_set1_epi16(shortSteps)), rise),
                         _mm_set1_epi16(static_cast<std::int16_t>(shortLineIndex(0, 0))));
}

// Where on the screen each of the five points lies, y * screenWidth + x, in lanes 0 to 4.
[[gnu::always_inline]] inline void placesOf(FivePoints p, std::int32_t* places) {
    const __m128i weights = _mm_set1_epi32(1 | screenWidth << 16); // x by 1, y by screenWidth
    _mm_store_si128(reinterpret_cast<__m128i*>(places),
                    _mm_madd_epi16(_mm_unpacklo_epi16(p.x, p.y), weights));
    _mm_store_si128(reinterpret_cast<__m128i*>(places + 4),
                    _mm_madd_epi16(_mm_unpackhi_epi16(p.x, p.y), weights));
}

// Off the screen in part, with a step beyond the table, or with a colour to limit or refuse.
[[gnu::noinline]] inline void drawOneByOne(Screen& screen, FivePoints erased, FivePoints drawn,
                                           int colour) {
    std::array<Point, 5> oldPoints, newPoints;
    for (int k = 0; k < 5; ++k) {
        oldPoints[static_cast<std::size_t>(k)] = {lane(erased.x, k), lane(erased.y, k)};
        newPoints[static_cast<std::size_t>(k)] = {lane(drawn.x, k), lane(drawn.y, k)};
    }
    linePixels::eraseAndDrawOneByOne(screen, oldPoints[0], newPoints[0], oldPoints, newPoints,
                                     colour);
}

} // namespace fiveLanes

// Exactly eraseAndDrawChain(screen, erased[0], drawn[0], erased, drawn, colour) for the five
// points of each: the old chain erased and the new one drawn, point by point, from each chain's
// first point.
[[gnu::always_inline]] inline void eraseAndDrawFivePoints(Screen& screen, FivePoints erased,
                                                          FivePoints drawn, int colour) {
    using namespace fiveLanes;
    using namespace linePixels;
    const __m128i low = foldXY(_mm_min_epi16(erased.x, drawn.x), _mm_min_epi16(erased.y, drawn.y),
                               [](__m128i a, __m128i b) { return _mm_min_epi16(a, b); });
    const __m128i high = foldXY(_mm_max_epi16(erased.x, drawn.x), _mm_max_epi16(erased.y, drawn.y),
                                [](__m128i a, __m128i b) { return _mm_max_epi16(a, b); });
    const TouchedBox box{static_cast<std::int16_t>(_mm_extract_epi16(low, 0)),
                         static_cast<std::int16_t>(_mm_extract_epi16(low, 4)),
                         static_cast<std::int16_t>(_mm_extract_epi16(high, 0)),
                         static_cast<std::int16_t>(_mm_extract_epi16(high, 4))};
    const __m128i erasedRun = stepBack(erased.x), erasedRise = stepBack(erased.y);
    const __m128i drawnRun = stepOn(drawn.x), drawnRise = stepOn(drawn.y);
    // On the screen the steps cannot wrap around in 16 bits.
    if (!(static_cast<unsigned>(colour) <= 15u &&
          boxOnScreen(box.left, box.top, box.right, box.bottom) &&
          allShort(erasedRun, erasedRise, drawnRun, drawnRise))) [[unlikely]] {
        drawOneByOne(screen, erased, drawn, colour);
        return;
    }
    keepBox(screen, box);
    alignas(16) std::array<std::int32_t, 8> erasedAt, drawnAt;
    alignas(16) std::array<std::int16_t, 8> erasedLine, drawnLine;
    placesOf(erased, erasedAt.data());
    placesOf(drawn, drawnAt.data());
    _mm_store_si128(reinterpret_cast<__m128i*>(erasedLine.data()), entries(erasedRun, erasedRise));
    _mm_store_si128(reinterpret_cast<__m128i*>(drawnLine.data()), entries(drawnRun, drawnRise));
    std::uint8_t* const pixels = screen.pixels.data();
    const auto c = static_cast<std::uint8_t>(colour);
    const auto line = [](const std::array<std::int16_t, 8>& entry,
                         std::size_t k) -> const ShortLine& {
        return shortLines[static_cast<std::size_t>(entry[k])];
    };
    pixels[erasedAt[0]] = 0; // each chain's first point, one pixel
    pixels[drawnAt[0]] = c;
#pragma GCC unroll 4
    for (std::size_t k = 1; k < 5; ++k) {
        plotShortInChain(pixels + erasedAt[k], line(erasedLine, k), 0);   // from erased[k] back
        plotShortInChain(pixels + drawnAt[k - 1], line(drawnLine, k), c); // from drawn[k - 1] on
    }
    screen.graphicsCursor = {lane(drawn.x, 4), lane(drawn.y, 4)};
}

} // namespace wormfall

#endif
