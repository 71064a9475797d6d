// How a run ends early. Every early end (the finale's own end, a key in the rise, Ctrl+Break, a
// closed window, a refused service, the memory backend's script running out) records why in a
// RunEnd and leaves through leaveRun, the one way out. Each build defines leaveRun its own way:
// the native one throws to the program entry (platform/native), a browser build hands control
// back to its host. Nothing below the entry ever exits the process.
#pragma once

#include <string>

namespace wormfall {

enum class EndReason {
    cleared, // the finale ran to its end and cleared the screen
    keyDuringRise,
    driverReturned, // runDriver returned instead of leaving: the finale never ended the run
    breakKey,       // Ctrl+Break
    closed,         // window closed, SIGTERM or SIGINT
    failure,        // a service failed
    scriptEnded,    // memory backend only: the key script or frame limit ran out
};

const char* endReasonName(EndReason reason);

// The status a run exits with when the memory backend's key script or frame limit ran out.
inline constexpr int scriptEndedStatus = 3;

// A refused service call: {"Illegal function call", "putBlock", ""}.
struct ServiceFailure {
    std::string message; // "Illegal function call", "Out of memory"
    std::string where;   // the service's name
    std::string reason;  // an outside reason (SDL's message) or empty
};

struct RunEnd {
    int status = 0;
    EndReason reason = EndReason::driverReturned;
    std::string detail;     // for scriptEnded: what ran out; for failure: "message in where"
    ServiceFailure failure; // for failure
};

// Ends the run at once with `why`. Never returns.
[[noreturn]] void leaveRun(RunEnd why);

// The refusals of the services: exit status 1 with the message and the service's name.
[[noreturn]] void failService(std::string message, std::string where, std::string reason = {});

} // namespace wormfall
