// The saver's cycles on the memory backend: each one frame for frame a normal run with its time
// of day and a plain key at its last crawl frame, on one display kept open, and the ways the
// cycling stops.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "driver/saver.h"
#include "platform/memory/MemoryPlatform.h"
#include "platform/native/runProgram.h"
#include "support/scriptedKeys.h"

namespace wormfall {
namespace {

// A presented frame, its pixels kept as a hash: a run has hundreds.
struct Frame {
    Moment moment;
    double seconds = 0;
    std::size_t pixels = 0;
    bool operator==(const Frame&) const = default;
};

// The frames seen, one list per run: a run's first moment is its figure's.
using Runs = std::vector<std::vector<Frame>>;

void collect(MemorySetup& setup, Runs& runs) {
    setup.observer = [&runs](Moment moment, double seconds, const Screen& screen) {
        if (moment == Moment{Phase::figure, 0}) runs.emplace_back();
        const std::string_view bytes(reinterpret_cast<const char*>(screen.pixels.data()),
                                     screen.pixels.size());
        runs.back().push_back({moment, seconds, std::hash<std::string_view>{}(bytes)});
    };
}

// The host coming back: a quit, as SIGTERM asks for one, when the `cycle`-th cycle starts.
class QuitAtCycle final : public StoryWatcher {
  public:
    QuitAtCycle(int cycle, MemoryPlatform& next) : cycle_(cycle), next_(next) {}
    void presenting(Moment moment, double seconds, const Screen& screen, Input& input) override {
        next_.presenting(moment, seconds, screen, input);
        if (moment == Moment{Phase::figure, 0} && ++started_ == cycle_) input.quitPending = true;
    }
    void polling(Moment moment, Input& input) override { next_.polling(moment, input); }
    void waiting(Moment moment, Input& input) override { next_.waiting(moment, input); }

  private:
    int cycle_;
    int started_ = 0;
    MemoryPlatform& next_;
};

std::vector<Frame> normalRun(double timeOfDay, int keyFrame) {
    Runs runs;
    MemorySetup setup;
    setup.timeOfDay = timeOfDay;
    setup.keys = {keyAt({Phase::crawl, keyFrame}, "x")};
    collect(setup, runs);
    MemoryPlatform platform(setup);
    auto sv = std::make_unique<Services>();
    auto st = std::make_unique<AnimationState>();
    useMemoryPlatform(*sv, platform);
    EXPECT_EQ(runProgram(*sv, *st).reason, EndReason::cleared);
    EXPECT_EQ(runs.size(), 1u);
    return runs.empty() ? std::vector<Frame>{} : runs[0];
}

// The first frame where two runs differ, for the failure message.
std::string firstDifference(const std::vector<Frame>& a, const std::vector<Frame>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!(a[i] == b[i]))
            return "frame " + std::to_string(i) + ": " + momentName(a[i].moment) + " against " +
                   momentName(b[i].moment);
    return std::to_string(a.size()) + " frames against " + std::to_string(b.size());
}

TEST(SaverCycle, EveryCycleIsANormalRunWithAPlainKeyAtItsLastCrawlFrame) {
    constexpr int crawlSeconds = 2;
    constexpr double firstTime = 45296.78, secondTime = 3600.5;
    Runs cycles;
    MemorySetup setup;
    setup.timeOfDay = firstTime;
    setup.laterTimesOfDay = {secondTime};
    collect(setup, cycles);
    MemoryPlatform platform(setup);
    QuitAtCycle host(3, platform);
    auto sv = std::make_unique<Services>();
    auto st = std::make_unique<AnimationState>();
    sv->platform = &platform;
    sv->watcher = &host;
    const RunResult result = runSaver(*sv, *st, crawlSeconds);

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.reason, EndReason::closed);
    EXPECT_EQ(sv->watcher, &host); // the saver's own watcher is gone with it
    ASSERT_EQ(cycles.size(), 3u);
    EXPECT_EQ(cycles[2].size(), 1u); // the third began, and the quit came at its first moment
    const std::vector<Frame> first = normalRun(firstTime, 120);
    const std::vector<Frame> second = normalRun(secondTime, 120);
    EXPECT_TRUE(cycles[0] == first) << firstDifference(cycles[0], first);
    EXPECT_TRUE(cycles[1] == second) << firstDifference(cycles[1], second);
    // Each cycle was seeded from the clock afresh, crawled exactly 120 frames and played the
    // finale to its end, one tone each, on the display opened once and closed at the end.
    EXPECT_FALSE(first == second);
    for (const auto& cycle : {cycles[0], cycles[1]}) {
        int crawlFrames = 0;
        for (const Frame& frame : cycle)
            crawlFrames += frame.moment.phase == Phase::crawl;
        EXPECT_EQ(crawlFrames, 120);
        EXPECT_EQ(cycle.back().moment, (Moment{Phase::cleared, 0}));
    }
    EXPECT_EQ(platform.tones().size(), 2u);
    EXPECT_EQ(platform.displayOpenings(), 1);
    EXPECT_FALSE(platform.displayIsOpen());
}

TEST(SaverCycle, AFailureEndsTheCyclingAtOnce) {
    MemorySetup setup;
    setup.displayFailure = "no video device";
    MemoryPlatform platform(setup);
    auto sv = std::make_unique<Services>();
    auto st = std::make_unique<AnimationState>();
    useMemoryPlatform(*sv, platform);
    testing::internal::CaptureStderr();
    const RunResult result = runSaver(*sv, *st, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.reason, EndReason::failure);
    EXPECT_NE(err.find("in setGraphicsMode: no video device"), std::string::npos) << err;
}

} // namespace
} // namespace wormfall
