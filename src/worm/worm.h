// The worm step: one worm advanced by one frame. From the anchor, heading and wave it computes
// the body points, erases the body the same worm drew one sweep earlier (read back from the
// body ring) and draws the new one, point by point, writing the new points into the same slots.
#pragma once

#include "driver/AnimationState.h"
#include "screen/Services.h"

namespace wormfall {

// A worm's shape along its body: the body points, their spacing and the wave's amplitude.
struct WormShape {
    float segmentCount;
    float spacing;
    float amplitude;
};
inline constexpr WormShape crawlWorm{5, 5, 7};   // every sweep of the crawl and the finale
inline constexpr WormShape primingWorm{5, 5, 5}; // the priming sweep, drawn in black

void drawWorm(Services& sv, AnimationState& st, float anchorX, float anchorY, float segmentCount,
              float spacing, float amplitude, float heading, float wavePhase, float turnSign,
              float colour);

} // namespace wormfall
