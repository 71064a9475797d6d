// What a refused service call ends the run with.
#pragma once

#include <functional>
#include <optional>

#include "platform/native/runStep.h"

namespace wormfall {

// The failure that `call` ended the run with; nothing when it returned (or ended otherwise).
inline std::optional<ServiceFailure> refusalOf(const std::function<void()>& call) {
    const std::optional<RunEnd> end = runStep(call);
    if (!end || end->reason != EndReason::failure) return std::nullopt;
    return end->failure;
}

} // namespace wormfall
