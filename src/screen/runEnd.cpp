/*
 * Reports a service failure as the end of the run, handing leaveRun a filled RunEnd, and gives end
 * reasons their display texts.
 */
#include "RunEnd.h"

#include <utility>

namespace wormfall {

void failService(std::string message, std::string where, std::string reason) {
    // Exiting 0 here would report a failure as success.
    RunEnd end{1, EndReason::failure, message + " in " + where, {}};
    // Moved only after the summary above has read message and where, which would otherwise be left
    // unspecified for it.
    end.failure = {std::move(message), std::move(where), std::move(reason)};
    leaveRun(std::move(end));
}

const char* endReasonName(EndReason reason) {
    switch (reason) {
    case EndReason::cleared:
        return "cleared";
    case EndReason::keyDuringRise:
        return "key during the rise";
    case EndReason::driverReturned:
        return "driver returned";
    case EndReason::breakKey:
        return "break";
    case EndReason::closed:
        return "closed";
    case EndReason::failure:
        return "failure";
    case EndReason::scriptEnded:
        return "script ended";
    }
    // Covers a value outside the listed reasons.
    return "?";
}

} // namespace wormfall
