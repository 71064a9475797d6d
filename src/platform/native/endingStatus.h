// The status the process ends with, decided as soon as the run is over and before the shut-down,
// for a backend whose shut-down may have to end the process itself: one whose library would
// otherwise wait for ever on a display that went away during it.
#pragma once

#include <optional>

namespace wormfall {

void decideEndingStatus(int status);
// Nothing until a run has ended.
std::optional<int> decidedEndingStatus();

} // namespace wormfall
