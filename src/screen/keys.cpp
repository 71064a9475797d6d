/*
 * Takes keys from the input queue, testing for end requests after the watcher and again after the
 * platform have had the input.
 */
#include "Services.h"
#include "touchedTiles.h"

namespace wormfall {

std::string pollKey(Services& sv) {
    if (sv.watcher) sv.watcher->polling(sv.moment, sv.input);
    endIfRequested(sv, "pollKey");
    sv.platform->pumpInput(sv.input);
    endIfRequested(sv, "pollKey");
    return takeKey(sv.input.keys);
}

char waitKey(Services& sv) {
    while (sv.input.keys.count == 0) {
        if (sv.watcher) sv.watcher->waiting(sv.moment, sv.input);
        endIfRequested(sv, "waitKey");
        // A key queued by the watcher is taken without waiting on the platform.
        if (sv.input.keys.count == 0) {
            sv.platform->waitForKey(sv.screen, sv.input);
            clearMarks(sv.screen);
        }
        endIfRequested(sv, "waitKey");
    }
    return takeKey(sv.input.keys)[0];
}

} // namespace wormfall
