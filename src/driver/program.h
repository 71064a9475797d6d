// The program entry: start-up, the crawl, the credit, the finale, and the orderly end however
// the run stops (the finale's end, a key in the rise, Ctrl+Break, a failing service, a closed
// window). Nothing below it exits the process; it returns the exit status instead.
#pragma once

#include <string>

#include "driver/AnimationState.h"
#include "screen/ProgramEnd.h"
#include "screen/Services.h"

namespace wormfall {

struct RunResult {
    int status = 0;
    EndReason reason = EndReason::cleared;
    std::string detail;
};

// Runs the whole program on sv (whose platform must be set) and st, both fresh.
RunResult runProgram(Services& sv, AnimationState& st);

} // namespace wormfall
