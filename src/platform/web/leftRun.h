// The browser build's way out of a run (screen/RunEnd.h). The module has no exception runtime
// and no setjmp, so leaveRun keeps the end here and traps; the trap returns to the page, which
// calls the program's next step (app/web), and that step takes the end. What the run left on
// the stack is dropped with it, as a throw would drop it.
#pragma once

#include <optional>

#include "screen/RunEnd.h"

namespace wormfall {

// Whether a step has left since the last take, without taking it: the page tells a way out
// from a fault of the module by it.
bool runHasLeft();
// The end the last step left with, once; nothing when it returned.
std::optional<RunEnd> takeLeftRun();

} // namespace wormfall
