// The animation as a screensaver: in a host's window no key ever comes, so each cycle crawls
// for a counted number of frames, then plays the finale as after a plain key, and a new cycle
// begins as a fresh run on the display that stays open. A cycle's frames are exactly those of
// a normal run with the same time of day and that key. The story part is here; the native loop
// is runSaver (platform/native), and a host without exceptions calls startCycle and runDriver
// itself after each cycle has left.
#pragma once

#include "driver/AnimationState.h"
#include "driver/program.h"
#include "screen/RunEnd.h"
#include "screen/Services.h"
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

    void shown(Moment moment, double seconds, const Screen& screen, Input& input) override;
    void polling(Moment moment, Input& input) override;
    void waiting(Moment moment, Input& input) override;

    StoryWatcher* next() const { return next_; }

  private:
    int crawlFrames_;
    StoryWatcher* next_;
};

// Makes sv and st as they are at the program's start (the random source at its start value,
// the ring, the table and the counts zeroed), keeping only the platform, the watcher and
// whether the display is open, for the next cycle's start-up to seed from the clock.
void startCycle(Services& sv, AnimationState& st);

// Whether a cycle that ended so is followed by another: only the finale's own end is.
bool cycleGoesOn(const RunEnd& end);

// Runs cycles on sv (whose platform must be set) until one ends otherwise than by the finale's
// end (a quit, a failure), then the closing words and the shut-down. Never ends by itself.
RunResult runSaver(Services& sv, AnimationState& st, int crawlSeconds);

} // namespace wormfall
