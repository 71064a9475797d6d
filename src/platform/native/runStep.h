// The native way out of a run: leaveRun throws a RunLeft carrying the RunEnd, and runStep, the
// only place that catches it, hands the RunEnd back to the program entry.
#pragma once

#include <functional>
#include <optional>

#include "screen/RunEnd.h"

namespace wormfall {

// Runs one step of a run (the driver, the closing words); returns how the run ended when the
// step left early, nothing when it returned.
std::optional<RunEnd> runStep(const std::function<void()>& step);

} // namespace wormfall
