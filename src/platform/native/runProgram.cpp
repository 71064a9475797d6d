#include "runProgram.h"

#include "driver/phases.h"
#include "driver/saver.h"
#include "endingStatus.h"
#include "runStep.h"

namespace wormfall {
namespace {

RunEnd runStory(Services& sv, AnimationState& st) {
    return runStep([&] { runDriver(sv, st); })
        .value_or(RunEnd{0, EndReason::driverReturned, {}, {}});
}

// The steps after the story: the closing words it may call for, then the shut-down.
RunResult finish(Services& sv, const RunEnd& end) {
    const std::optional<RunEnd> later = runStep([&] { closingWords(sv, end); });
    const RunResult result = resultOf(end, later ? &*later : nullptr);
    decideEndingStatus(result.status); // for a shut-down that cannot finish
    shutDown(sv);
    return result;
}

} // namespace

RunResult runProgram(Services& sv, AnimationState& st) {
    return finish(sv, runStory(sv, st));
}

RunResult runSaver(Services& sv, AnimationState& st, int crawlSeconds) {
    SaverWatcher watcher(saverCrawlFrames(crawlSeconds), sv.watcher);
    sv.watcher = &watcher;
    RunEnd end;
    do {
        startAfresh(sv, st);
        end = runStory(sv, st);
    } while (cycleGoesOn(end));
    const RunResult result = finish(sv, end);
    sv.watcher = watcher.next();
    return result;
}

} // namespace wormfall
