#include "Services.h"

#include <utility>

namespace wormfall {

void checkBreak(const Services& sv) {
    if (sv.input.breakPending) [[unlikely]]
        leaveRun({0, EndReason::breakKey, {}, {}});
}

void endIfRequested(Services& sv) {
    // A failure where it happened; taken, so that the closing words that follow wait on no
    // display rather than fail again.
    if (!sv.input.displayLost.empty()) [[unlikely]]
        failService("Device I/O error", momentName(sv.moment),
                    std::exchange(sv.input.displayLost, {}));
    if (sv.input.quitPending) [[unlikely]]
        leaveRun({0, EndReason::closed, {}, {}});
    if (!sv.input.scriptEnded.empty()) [[unlikely]]
        leaveRun({scriptEndedStatus, EndReason::scriptEnded, sv.input.scriptEnded, {}});
}

} // namespace wormfall
