// The program entry, as three steps that a host calls in turn: the story (runDriver, which
// leaves through leaveRun however it ends), the closing words that some ends call for, and the
// shut-down. The native runProgram runs all three; a host without exceptions (the browser)
// calls each on its own after the one before has left.
#pragma once

#include <string>

#include "driver/AnimationState.h"
#include "screen/RunEnd.h"
#include "screen/Services.h"

namespace wormfall {

struct RunResult {
    int status = 0;
    EndReason reason = EndReason::cleared;
    std::string detail;
};

// After a break: "*Break*", then the console's "Hit any key to return to system" and one key.
// After a failure: the message and the place on standard error and, once the display is open,
// on the screen, then the same wait. Nothing for any other end. May itself leave (a window
// closed while it waits).
void closingWords(Services& sv, const RunEnd& end);
// The tone stopped and the display closed: the desktop is as it was.
void shutDown(Services& sv);
// How a run that ended with `first` and whose closing words ended with `later` (if they left
// early) ends as a whole: a window closed while the closing words waited keeps the status
// already decided.
RunResult resultOf(const RunEnd& first, const RunEnd* later);

// Runs the whole program on sv (whose platform must be set) and st, both fresh.
RunResult runProgram(Services& sv, AnimationState& st);

} // namespace wormfall
