/*
 * Shows each moment to the optional watcher, then, for frames and the console, presents the screen
 * and clears its marks.
 */
#include "Services.h"
#include "touchedTiles.h"

namespace wormfall {

namespace {

void tellWatcher(Services& sv, Moment moment, double seconds, const char* where) {
    sv.moment = moment;
    if (sv.watcher) sv.watcher->presenting(moment, seconds, sv.screen, sv.input);
    endIfRequested(sv, where);
}

} // namespace

void markMoment(Services& sv, Moment moment) {
    tellWatcher(sv, moment, 0.0, "markMoment");
    checkBreak(sv); // the watcher may have typed a break
}

void presentFrame(Services& sv, Moment moment, double seconds) {
    tellWatcher(sv, moment, seconds, "presentFrame");
    sv.platform->present(sv.screen, seconds, sv.input);
    clearMarks(sv.screen);
    // Tested again, since present was also handed the input.
    endIfRequested(sv, "presentFrame");
    checkBreak(sv);
}

void showConsole(Services& sv) {
    tellWatcher(sv, {Phase::closingWords, 0}, 0.0, "showConsole");
    sv.platform->present(sv.screen, 0.0, sv.input);
    clearMarks(sv.screen);
    // No checkBreak here, unlike presentFrame: a pending break does not cut off the closing words.
    endIfRequested(sv, "showConsole");
}

} // namespace wormfall
