// The headless backend, for tests and the recorder: no window and no pacing. The time of day is
// given, keys come from a script that names the moment each is typed at, the screen is copied at
// requested moments, and tones are only noted down. It is both the run's platform and its story
// watcher (useMemoryPlatform sets both): the moments are what its script and snapshots are
// written in. A run that waits for a key the script does not hold, or crawls to a frame limit
// without a key, ends with EndReason::scriptEnded instead of hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screen/Platform.h"
#include "screen/Services.h"
#include "screen/StoryWatcher.h"

namespace wormfall {

// One key of the script. A key for a crawl or rise moment is typed just before that moment's
// poll; a key for any other moment (figure, primed, hop, fall:N ...) when that moment is shown.
struct ScriptedKey {
    Moment moment;
    bool atWait = false;  // typed instead when waitKey on the credit path finds the buffer empty
    std::string text;     // one character, or a zero and a scan code
    bool isBreak = false; // Ctrl+Break: sets the break request instead of typing
};

struct ToneCall {
    int frequency = 0;
    double seconds = 0;
};

struct Snapshot {
    Moment moment;
    std::vector<std::uint8_t> pixels; // as Screen::pixels
};

struct MemorySetup {
    double timeOfDay = 0;
    // What the second and later reads of the time of day give, in turn (the last one stays),
    // for runs that start afresh on the same display, as a saver's cycles do; empty: timeOfDay.
    std::vector<double> laterTimesOfDay;
    std::vector<ScriptedKey> keys;   // in the order typed
    std::vector<Moment> snapshotsAt; // moments whose screen is kept
    int maxFrames = 100000;          // crawl frames without a key before the run is given up
    std::string displayFailure;      // when set, openDisplay fails with this reason
    // After a scripted break, "Hit any key to return to system" takes the script's wait keys as
    // the credit's wait does, and ends the run when none is left; otherwise a key simply comes.
    bool breakWaitScripted = false;
    // Called at every shown moment, after the snapshot, with the screen as shown and how long
    // the frame lasts.
    std::function<void(Moment, double seconds, const Screen&)> observer;
};

class MemoryPlatform final : public Platform, public StoryWatcher {
  public:
    explicit MemoryPlatform(MemorySetup setup);

    std::string openDisplay() override;
    void closeDisplay() override;
    // Nothing to show and no time to wait: the keys arrive through the watcher's calls.
    void present(const Screen&, double, Input&) override {}
    void pumpInput(Input&) override {}
    void waitForKey(const Screen&, Input&) override {}
    double timeOfDay() override;
    void startTone(int frequency, double seconds) override;
    void waitForTone() override {}
    void stopTone() override {}

    void presenting(Moment moment, double seconds, const Screen& screen, Input& input) override;
    void polling(Moment moment, Input& input) override;
    void waiting(Moment moment, Input& input) override;

    const std::vector<Snapshot>& snapshots() const { return snapshots_; }
    // The snapshot taken at this moment, or null when none was.
    const Snapshot* snapshotAt(Moment moment) const;
    const std::vector<ToneCall>& tones() const { return tones_; }
    // Per script entry: whether its moment came and it was typed.
    const std::vector<bool>& typedKeys() const { return typed_; }
    bool displayIsOpen() const { return displayOpen_; }
    // How many times a closed display was opened.
    int displayOpenings() const { return openings_; }

  private:
    void typeKeysFor(Input& input, Moment moment);
    void typeEntry(Input& input, std::size_t k);
    void endCrawl(Input& input) const;

    MemorySetup setup_;
    std::vector<bool> typed_; // per script entry: already typed
    bool breakTyped_ = false;
    std::vector<Snapshot> snapshots_;
    std::vector<ToneCall> tones_;
    bool displayOpen_ = false;
    std::size_t timeReads_ = 0;
    int openings_ = 0;
};

// Makes `platform` the run's platform and its watcher.
inline void useMemoryPlatform(Services& sv, MemoryPlatform& platform) {
    sv.platform = &platform;
    sv.watcher = &platform;
}

} // namespace wormfall
