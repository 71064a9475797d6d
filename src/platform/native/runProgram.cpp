// The native program entry: each step runs until it returns or leaves, in turn.
#include "driver/phases.h"
#include "driver/program.h"
#include "runStep.h"

namespace wormfall {

RunResult runProgram(Services& sv, AnimationState& st) {
    const RunEnd end =
        runStep([&] { runDriver(sv, st); }).value_or(RunEnd{0, EndReason::crawlEnded, {}, {}});
    const std::optional<RunEnd> later = runStep([&] { closingWords(sv, end); });
    shutDown(sv);
    return resultOf(end, later ? &*later : nullptr);
}

} // namespace wormfall
