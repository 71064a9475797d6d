/*
 * Ends the run on requests held in the input state, the break key tested apart from the rest.
 */
#include "Services.h"

namespace wormfall {

void checkBreak(const Services& sv) {
    if (sv.input.breakPending) [[unlikely]]
        leaveRun({0, EndReason::breakKey, {}, {}});
}

void endIfRequested(const Services& sv, const char* where) {
    // With several causes set, a lost display outranks quitting, and quitting a finished script.
    if (!sv.input.displayLost.empty()) [[unlikely]]
        failService("Illegal function call", where, sv.input.displayLost);
    if (sv.input.quitPending) [[unlikely]]
        leaveRun({0, EndReason::closed, {}, {}});
    if (!sv.input.scriptEnded.empty()) [[unlikely]]
        leaveRun({scriptEndedStatus, EndReason::scriptEnded, sv.input.scriptEnded, {}});
}

} // namespace wormfall
