// The animation as a screensaver: in a host's window no key ever comes, so each cycle crawls
// for a counted number of frames, then plays the finale as after a plain key, and a new cycle
// begins as a fresh run on the display that stays open. A cycle's frames are exactly those of
// a normal run with the same time of day and that key. The story part is here; the native loop
// is runSaver (platform/native/runProgram.h), and a host without exceptions calls startAfresh
// and runDriver itself after each cycle has left.
#pragma once

#include "screen/RunEnd.h"
#include "screen/StoryWatcher.h"

namespace wormfall {

inline constexpr int defaultCrawlSeconds = 30;
// The longest crawl whose frame count an int still holds.
inline constexpr int mostCrawlSeconds = 35791394;

// S seconds of crawl as frames at the crawl's rate: counted, so that no clock is read and a
// recorded cycle is exact.
int saverCrawlFrames(int crawlSeconds);

// The watcher of a saver run: types a plain key just before the poll of crawl frame
// `crawlFrames` of every cycle, as a script types its keys, and hands everything on to `next`
// (the memory backend, which records) when there is one.
class SaverWatcher final : public StoryWatcher {
  public:
    SaverWatcher(int crawlFrames, StoryWatcher* next);

    void presenting(Moment moment, double seconds, const Screen& screen, Input& input) override;
    void polling(Moment moment, Input& input) override;
    void waiting(Moment moment, Input& input) override;

    StoryWatcher* next() const { return next_; }

  private:
    int crawlFrames_;
    StoryWatcher* next_;
};

// Whether a cycle that ended so is followed by another: only the finale's own end is.
bool cycleGoesOn(const RunEnd& end);

} // namespace wormfall
