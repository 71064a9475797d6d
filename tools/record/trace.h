// The run's trace, DIR/trace.json: the worm table right after filling, the shared scalars after
// the priming sweep, the figure sprite, the counts of each phase, the finale's values and how the
// run ended. A single is written as the shortest text that reads back as the same single.
#pragma once

#include <string>
#include <vector>

#include "driver/AnimationState.h"
#include "driver/program.h"
#include "platform/memory/MemoryPlatform.h"

namespace wormfall {

// What the recorder copies when the priming sweep has been shown.
struct PrimedCopy {
    bool seen = false;
    int wormCount = 0;
    WormTable worms;
    float turnAngle = 0;
    float waveClock = 0;
};

// st as the run left it; timeOfDay as the run read it.
std::string traceJson(float timeOfDay, const PrimedCopy& primed, const AnimationState& st,
                      const std::vector<ToneCall>& tones, const RunResult& result);

} // namespace wormfall
