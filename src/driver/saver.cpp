/*
 * Ends each cycle's crawl with a typed key at a counted frame, so that the finale follows, and
 * lets only a cleared end start another cycle.
 */
#include "saver.h"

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

void SaverWatcher::presenting(Moment moment, double seconds, const Screen& screen, Input& input) {
    if (next_) next_->presenting(moment, seconds, screen, input);
}

void SaverWatcher::polling(Moment moment, Input& input) {
    // Frames count from 1, so 30 seconds types the key at frame 1800; equality matches once a
    // cycle, as startAfresh zeroes the count.
    if (moment == Moment{Phase::crawl, crawlFrames_}) pushKey(input.keys, cycleKey);
    if (next_) next_->polling(moment, input);
}

void SaverWatcher::waiting(Moment moment, Input& input) {
    if (next_) next_->waiting(moment, input);
}

bool cycleGoesOn(const RunEnd& end) {
    return end.reason == EndReason::cleared;
}

} // namespace wormfall
