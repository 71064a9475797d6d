#include "program.h"

#include <cstdio>
#include <memory>

#include "phases.h"

namespace wormfall {
namespace {

constexpr const char* hitAnyKey = "Hit any key to return to system";

// The window is the program's console: the closing words go there, then one key ends it.
void waitOnConsole(Services& sv) {
    printLine(sv.screen, hitAnyKey);
    showConsole(sv);
    waitKey(sv);
}

void showBreak(Services& sv) {
    // Keys typed before the break are dropped, so that none of them answers the wait below.
    clearKeys(sv.input.keys);
    sv.input.breakPending = false;
    printLine(sv.screen, "*Break*");
    waitOnConsole(sv);
}

// Through stdio: iostream would be three quarters of the web page's module.
void reportFailure(Services& sv, const ServiceFailure& failure) {
    std::fprintf(stderr, "\n%s\nin %s", failure.message.c_str(), failure.where.c_str());
    if (!failure.reason.empty()) std::fprintf(stderr, ": %s", failure.reason.c_str());
    std::fputc('\n', stderr);
    // Without a display there is no console to print on or wait at, so standard error alone
    // carries the message.
    if (!sv.displayOpen) return;
    // A line left part-written is ended first, so the message starts in column 1.
    if (sv.screen.textColumn != 1) printLine(sv.screen, "");
    printLine(sv.screen, failure.message);
    printLine(sv.screen, "in " + failure.where);
    waitOnConsole(sv);
}

} // namespace

void startAfresh(Services& sv, AnimationState& st) {
    Platform* const platform = sv.platform;
    StoryWatcher* const watcher = sv.watcher;
    const bool displayOpen = sv.displayOpen;
    // Made anew in place, as they were constructed: the screen is too large for a temporary on
    // a small stack.
    std::destroy_at(&sv);
    std::construct_at(&sv);
    std::destroy_at(&st);
    std::construct_at(&st);
    sv.platform = platform;
    sv.watcher = watcher;
    sv.displayOpen = displayOpen;
}

void runDriver(Services& sv, AnimationState& st) {
    startUp(sv, st);
    fillWormTable(sv, st);
    primingSweep(sv, st);
    crawlPhase(sv, st);
    showCreditIfAsked(sv, st);
    runFinale(sv, st);
}

void closingWords(Services& sv, const RunEnd& end) {
    if (end.reason == EndReason::breakKey) showBreak(sv);
    if (end.reason == EndReason::failure) reportFailure(sv, end.failure);
}

void shutDown(Services& sv) {
    sv.platform->stopTone();
    sv.platform->closeDisplay();
    sv.displayOpen = false;
}

RunResult resultOf(const RunEnd& first, const RunEnd* later) {
    // A failure followed by a closed window stays a failure; a later end with any other reason
    // replaces the first.
    const RunEnd& end = later && later->reason != EndReason::closed ? *later : first;
    return {end.status, end.reason, end.detail};
}

} // namespace wormfall
