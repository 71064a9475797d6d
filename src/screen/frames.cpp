#include "Services.h"
#include "touchedTiles.h"

namespace wormfall {

namespace {

void tellWatcher(Services& sv, Moment moment, double seconds) {
    sv.moment = moment;
    if (sv.watcher) sv.watcher->presenting(moment, seconds, sv.screen, sv.input);
    endIfRequested(sv);
}

} // namespace

void markMoment(Services& sv, Moment moment) {
    tellWatcher(sv, moment, 0.0);
    checkBreak(sv); // the watcher may have typed a break
}

void presentFrame(Services& sv, Moment moment, double seconds) {
    tellWatcher(sv, moment, seconds);
    sv.platform->present(sv.screen, seconds, sv.input);
    clearMarks(sv.screen);
    endIfRequested(sv);
    checkBreak(sv);
}

void showConsole(Services& sv) {
    tellWatcher(sv, {Phase::closingWords, 0}, 0.0);
    sv.platform->present(sv.screen, 0.0, sv.input);
    clearMarks(sv.screen);
    endIfRequested(sv);
}

} // namespace wormfall
