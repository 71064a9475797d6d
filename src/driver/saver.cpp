#include "saver.h"

#include <memory>

#include "pacing.h"

namespace wormfall {
namespace {

// Any key but "?" ends the crawl without the credit.
constexpr const char* cycleKey = " ";

} // namespace

int saverCrawlFrames(int crawlSeconds) {
    return static_cast<int>(crawlSeconds * crawlFramesPerSecond);
}

SaverWatcher::SaverWatcher(int crawlFrames, StoryWatcher* next)
    : crawlFrames_(crawlFrames), next_(next) {}

void SaverWatcher::shown(Moment moment, double seconds, const Screen& screen, Input& input) {
    if (next_) next_->shown(moment, seconds, screen, input);
}

void SaverWatcher::polling(Moment moment, Input& input) {
    if (moment == Moment{Phase::crawl, crawlFrames_}) pushKey(input.keys, cycleKey);
    if (next_) next_->polling(moment, input);
}

void SaverWatcher::waiting(Moment moment, Input& input) {
    if (next_) next_->waiting(moment, input);
}

void startCycle(Services& sv, AnimationState& st) {
    Platform* const platform = sv.platform;
    StoryWatcher* const watcher = sv.watcher;
    const bool displayOpen = sv.displayOpen;
    // Made anew in place, as they were constructed: the screen is too large for a temporary on
    // a small stack.
    std::destroy_at(&sv);
    std::construct_at(&sv);
    std::destroy_at(&st);
    std::construct_at(&st);
    sv.platform = platform;
    sv.watcher = watcher;
    sv.displayOpen = displayOpen;
}

bool cycleGoesOn(const RunEnd& end) {
    return end.reason == EndReason::cleared;
}

} // namespace wormfall
