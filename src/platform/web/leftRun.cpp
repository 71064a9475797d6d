/*
 * A static slot outlives the trapped call, so the end stored before the trap can be taken, and
 * cleared, afterwards.
 */
#include "leftRun.h"

#include <utility>

namespace wormfall {
namespace {

std::optional<RunEnd> leftWith;

} // namespace

void leaveRun(RunEnd why) {
    leftWith = std::move(why);
    __builtin_trap();
}

bool runHasLeft() {
    return leftWith.has_value();
}

std::optional<RunEnd> takeLeftRun() {
    return std::exchange(leftWith, std::nullopt);
}

} // namespace wormfall
