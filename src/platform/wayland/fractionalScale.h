// The arithmetic of a window drawn at a fractional scale (wp_fractional_scale_v1): its buffer in
// device pixels, the output's size in logical pixels, the pointer's arrow's scale, and damage that
// survives the compositor's mapping between the two. Scales are in 120ths, as the protocol gives
// them.
#pragma once

#include "platform/present/changes.h"

namespace wormfall {

// A logical length in device pixels, rounded half away from zero as the protocol asks.
int devicePixels(int logical, int scale120);

// A device length in whole logical pixels.
int logicalPixels(int device, int scale120);

// The least whole scale at or above the fractional one: a picture drawn at it is shrunk a little
// by the compositor, not blurred larger (the pointer's arrow, which has no viewport).
int wholeScaleAbove(int scale120);

// The scale of a first window on an output of modeWidth x modeHeight device pixels: through its
// logical size at the fractional scale where that is known (0: not) and agrees with the output's
// whole scale, else at the whole scale.
int firstWindowScaleOn(int modeWidth, int modeHeight, int outputScale, int scale120);

// `rect` of a buffer grown to the nearest edges that fall on whole logical pixels, kept within the
// buffer (empty where it lay outside). A compositor maps buffer damage to logical pixels and back,
// rounding; KWin at 1.25 lost rows of damage that began or ended inside a logical pixel, and showed
// stale pixels there.
PixelRect onWholeLogicalPixels(PixelRect rect, int scale120, int bufferWidth, int bufferHeight);

} // namespace wormfall
