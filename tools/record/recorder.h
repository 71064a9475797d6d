// One recording: the real program run on the memory backend as the options say, then the
// snapshots, the trace and the tone written out.
#pragma once

#include <ostream>
#include <string>

#include "options.h"

namespace wormfall {

// Returns the exit status: outputFailedStatus when an output could not be written, else the
// run's own when it failed, else momentMissedStatus when a moment to keep never came, else 0.
// One-line messages go to `errors`.
int runRecorder(const RecordOptions& options, std::ostream& errors);

} // namespace wormfall
