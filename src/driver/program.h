// The program entry, as three steps that a host calls in turn: the story (runDriver, which
// leaves through leaveRun however it ends), the closing words that some ends call for, and the
// shut-down. The native runProgram (platform/native/runProgram.h) runs all three; a host without
// exceptions (the browser) calls each on its own after the one before has left. A host that
// keeps its state from run to run (the saver's cycles, the page) calls startAfresh before each.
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

// Makes sv and st as they are at the program's start (the random source at its start value,
// the ring, the table and the counts zeroed), keeping only the platform, the watcher and
// whether the display is open, for the next start-up to seed from the clock.
void startAfresh(Services& sv, AnimationState& st);

} // namespace wormfall
