// The native program entries: each runs the driver's steps (driver/program.h) in turn, every step
// until it returns or leaves through leaveRun (runStep.h).
#pragma once

#include "driver/AnimationState.h"
#include "driver/program.h"
#include "screen/Services.h"

namespace wormfall {

// Runs the whole program on sv (whose platform must be set) and st, both fresh.
RunResult runProgram(Services& sv, AnimationState& st);

// Runs the saver's cycles (driver/saver.h) on sv (whose platform must be set) until one ends
// otherwise than by the finale's end (a quit, a failure), then the closing words and the
// shut-down. Never ends by itself.
RunResult runSaver(Services& sv, AnimationState& st, int crawlSeconds);

} // namespace wormfall
