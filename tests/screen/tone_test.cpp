// The tone service: its refusals, the order of its calls to the speaker, and the samples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/Services.h"
#include "screen/squareWave.h"
#include "support/refusal.h"

namespace wormfall {
namespace {

// Notes the speaker calls in order; nothing else of a platform is used here.
struct SpeakerLog final : Platform {
    std::vector<std::string> calls;
    std::string openDisplay() override { return {}; }
    void closeDisplay() override {}
    void present(const Screen&, double, Input&) override {}
    void pumpInput(Input&) override {}
    void waitForKey(const Screen&, Input&) override {}
    double timeOfDay() override { return 0; }
    void startTone(int frequency, double seconds) override {
        calls.push_back("start " + std::to_string(frequency) + " " + std::to_string(seconds));
    }
    void waitForTone() override { calls.push_back("wait"); }
    void stopTone() override { calls.push_back("stop"); }
};

TEST(PlayTone, RefusesLowFrequenciesAndNegativeDurations) {
    SpeakerLog speaker;
    Services sv;
    sv.platform = &speaker;
    struct Case {
        int frequency;
        float duration;
    } refused[] = {{1, 1}, {36, 1}, {0, 1}, {-100, 1}, {100, -0.5f}};
    for (const Case& c : refused) {
        const auto failure = refusalOf([&] { playTone(sv, c.frequency, c.duration); });
        ASSERT_TRUE(failure) << c.frequency << " Hz for " << c.duration << " was played";
        EXPECT_EQ(failure->message, "Illegal function call");
        EXPECT_EQ(failure->where, "playTone");
    }
    EXPECT_TRUE(speaker.calls.empty());
}

TEST(PlayTone, WaitsForTheEarlierToneAndZeroStopsIt) {
    SpeakerLog speaker;
    Services sv;
    sv.platform = &speaker;
    playTone(sv, 100, 0.2f);
    playTone(sv, 37, 18.2f);
    playTone(sv, 440, 0);
    const std::vector<std::string> expected = {"wait", "start 100 0.010989", "wait",
                                               "start 37 1.000000", "stop"};
    EXPECT_EQ(speaker.calls, expected);
}

// Period and length measured from the samples, as a listener's meter would.
TEST(SquareWave, HundredHertzForAFifthOfATickAt48kHz) {
    const std::vector<std::int16_t> samples = squareWave(100, 0.2 / clockTicksPerSecond, 48000);
    EXPECT_NEAR(static_cast<double>(samples.size()), 48000 * 0.2 / 18.2, 1.0); // about 527
    std::vector<std::size_t> edges;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i] != samples[i - 1]) edges.push_back(i);
    ASSERT_EQ(edges.size(), 2u); // 527 samples: high 240, low 240, high again
    EXPECT_EQ(edges[0], 240u);
    EXPECT_EQ(edges[1] - edges[0], 240u);
    for (std::int16_t s : samples)
        EXPECT_EQ(std::abs(s), toneLevel);
    EXPECT_EQ(samples.front(), toneLevel);
    EXPECT_TRUE(squareWave(100, 0, 48000).empty());
}

} // namespace
} // namespace wormfall
