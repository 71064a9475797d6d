// The headless backend, for tests and the recorder: no window and no pacing. The time of day is
// given, keys come from a script that names the moment each is typed at, the screen is copied at
// requested moments, and tones are only noted down. A run that waits for a key the script does
// not hold, or crawls to a frame limit without a key, ends with EndReason::scriptEnded instead of
// hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screen/Platform.h"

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
    std::vector<ScriptedKey> keys;   // in the order typed
    std::vector<Moment> snapshotsAt; // moments whose screen is kept
    int maxFrames = 100000;          // crawl frames without a key before the run is given up
    std::string displayFailure;      // when set, openDisplay fails with this reason
    // Called at every present, after the snapshot, with the screen as shown.
    std::function<void(Moment, const Screen&)> observer;
};

inline constexpr int scriptEndedStatus = 3;

class MemoryPlatform final : public Platform {
  public:
    explicit MemoryPlatform(MemorySetup setup);

    std::string openDisplay() override;
    void closeDisplay() override;
    void present(const Screen& screen, Moment moment, Input& input) override;
    void pumpInput(Input& input, Moment moment) override;
    void waitForKey(const Screen& screen, Input& input, Moment moment) override;
    double timeOfDay() override;
    void startTone(int frequency, double seconds) override;
    void waitForTone() override {}
    void stopTone() override {}

    const std::vector<Snapshot>& snapshots() const { return snapshots_; }
    // The snapshot taken at this moment, or null when none was.
    const Snapshot* snapshotAt(Moment moment) const;
    const std::vector<ToneCall>& tones() const { return tones_; }
    bool displayIsOpen() const { return displayOpen_; }

  private:
    void typeKeysFor(Input& input, Moment moment);
    [[noreturn]] void endCrawl() const;

    MemorySetup setup_;
    std::vector<bool> typed_; // per script entry: already typed
    std::vector<Snapshot> snapshots_;
    std::vector<ToneCall> tones_;
    bool displayOpen_ = false;
};

} // namespace wormfall
