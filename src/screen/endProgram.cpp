#include "Services.h"

namespace wormfall {

// The tone is stopped and the display closed by the program entry, after the run has left.
void endProgram(Services&, EndReason reason) {
    leaveRun({0, reason, {}, {}});
}

} // namespace wormfall
