// How a run stops. The services end the program by throwing one of these; the program entry
// (runProgram) catches them, so nothing below it ever calls exit() and every test can run a
// whole program in-process.
#pragma once

#include <string>

namespace wormfall {

enum class EndReason {
    cleared, // the finale ran to its end and cleared the screen
    keyDuringRise,
    crawlEnded,  // the driver returned from its entry without ending the program itself
    breakKey,    // Ctrl+Break
    closed,      // window closed, SIGTERM or SIGINT
    failure,     // a service failed
    scriptEnded, // memory backend only: the key script or frame limit ran out
};

const char* endReasonName(EndReason reason);

// Thrown by endProgram and by a closed window: the run is over with this status.
struct ProgramEnd {
    int status = 0;
    EndReason reason = EndReason::cleared;
    std::string detail; // for scriptEnded: what ran out
};

// Thrown by a service that refuses its call, e.g. {"Illegal function call", "putBlock", ""}.
struct ServiceFailure {
    std::string message; // "Illegal function call", "Out of memory"
    std::string where;   // the service's name
    std::string reason;  // an outside reason (SDL's message) or empty
};

// Thrown by checkBreak when Ctrl+Break is pending.
struct BreakRequested {};

} // namespace wormfall
