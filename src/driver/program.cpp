#include "program.h"

#include <iostream>

#include "phases.h"

namespace wormfall {
namespace {

constexpr const char* hitAnyKey = "Hit any key to return to system";

// The window is the program's console: the closing words go there, then one key ends it.
void waitOnConsole(Services& sv) {
    printLine(sv.screen, hitAnyKey);
    showFrame(sv, {Phase::ending, 0});
    waitKey(sv);
}

void showBreak(Services& sv) {
    clearKeys(sv.input.keys);
    sv.input.breakPending = false;
    printLine(sv.screen, "*Break*");
    waitOnConsole(sv);
}

void reportFailure(Services& sv, const ServiceFailure& failure) {
    std::cerr << '\n' << failure.message << "\nin " << failure.where;
    if (!failure.reason.empty()) std::cerr << ": " << failure.reason;
    std::cerr << std::endl;
    if (!sv.displayOpen) return;
    if (sv.screen.textColumn != 1) printLine(sv.screen, "");
    printLine(sv.screen, failure.message);
    printLine(sv.screen, "in " + failure.where);
    waitOnConsole(sv);
}

} // namespace

void runDriver(Services& sv, AnimationState& st) {
    startUp(sv, st);
    fillWormTable(sv, st);
    primingSweep(sv, st);
    crawlPhase(sv, st);
    keyTest(sv, st);
    runFinale(sv, st);
}

RunResult runProgram(Services& sv, AnimationState& st) {
    RunResult result{0, EndReason::crawlEnded, {}};
    try {
        try {
            runDriver(sv, st);
        } catch (const BreakRequested&) {
            result = {0, EndReason::breakKey, {}};
            showBreak(sv);
        } catch (const ServiceFailure& failure) {
            // Exiting 0 here would report a failure as success.
            result = {1, EndReason::failure, failure.message + " in " + failure.where};
            reportFailure(sv, failure);
        }
    } catch (const ProgramEnd& end) {
        // A window closed while the closing words waited keeps the status already decided.
        if (result.reason == EndReason::crawlEnded || end.reason != EndReason::closed)
            result = {end.status, end.reason, end.detail};
    }
    sv.platform->stopTone();
    sv.platform->closeDisplay();
    sv.displayOpen = false;
    return result;
}

} // namespace wormfall
