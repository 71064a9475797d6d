/*
 * Ends a run from any call depth by an exception that runStep turns into a value.
 */
#include "runStep.h"

#include <utility>

namespace wormfall {
namespace {

struct RunLeft {
    RunEnd end;
};

} // namespace

void leaveRun(RunEnd why) {
    throw RunLeft{std::move(why)};
}

std::optional<RunEnd> runStep(const std::function<void()>& step) {
    try {
        // Exceptions of other types pass through.
        step();
    } catch (RunLeft& left) {
        return std::move(left.end);
    }
    return std::nullopt;
}

} // namespace wormfall
