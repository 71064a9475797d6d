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

// Works out the angles of every worm's step in the sweep about to be drawn (from the worm table,
// the turn angle and the wave clock as they stand), so that each step finds its cosines and
// sines ready. A step whose angles differ from its entry works them out itself, so the sweep's
// pixels are the same with this or without it.
void prepareSweep(AnimationState& st);

void drawWorm(Services& sv, AnimationState& st, float anchorX, float anchorY, float segmentCount,
              float spacing, float amplitude, float heading, float wavePhase, float turnSign,
              float colour);

// drawWorm for worm `worm` as the worm table holds it, in the crawl's shape: the call of every
// crawl frame, the hop and the fall.
void drawTableWorm(Services& sv, AnimationState& st, int worm);

} // namespace wormfall
