/*
 * Keeps one process-wide status, which finish sets before calling shutDown.
 */
#include "endingStatus.h"

namespace wormfall {
namespace {

std::optional<int> decided;

} // namespace

void decideEndingStatus(int status) {
    // A later call replaces the earlier status.
    decided = status;
}

std::optional<int> decidedEndingStatus() {
    return decided;
}

} // namespace wormfall
