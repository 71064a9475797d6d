// A held key, in the compositor's own repeat: the backend, in this process, on the compositor's
// output, counts the keys its buffer receives while weston or sway holds one down, and when.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "compositorRun.h"
#include "platform/wayland/WaylandPlatform.h"

// In a sanitizer build: libdecor's title-bar plugin keeps fontconfig's state until the process
// ends, and libdecor leaves an object of its own undestroyed where the compositor draws the title
// bar (sway); neither is the backend's leak.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdecor-0.so\n";
}
// The libraries have no frame pointers: without the slower unwinder an allocation's stack ends
// in libwayland-client, short of the libdecor frame that the suppression names.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

namespace wormfall {
namespace {

using namespace testing;

struct RepeatCase {
    Compositor compositor;
    double rate;  // keys a second
    double delay; // seconds before the first repeat
};

class HeldKey : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(HeldKey, RepeatsAtTheCompositorsRateAfterItsDelay) {
    const RepeatCase c = GetParam();
    TempDir dir;
    CompositorRun run;
    if (const std::string why = run.start(c.compositor, dir.path, 1280, 1024); !why.empty()) {
        if (onCi()) FAIL() << why;
        GTEST_SKIP() << "not to be had: " << why;
    }
    // This process as the compositor's client.
    for (const std::string& variable : run.clientEnvironment()) {
        const auto equals = variable.find('=');
        setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
    DesktopOptions options;
    options.scale = 1;
    options.sound = false;
    WaylandPlatform platform(options);
    ASSERT_EQ(platform.connect(), "");
    ASSERT_EQ(platform.openDisplay(), "");
    auto screen = std::make_unique<Screen>();
    Input input;
    // The window shown and focused before the key goes down.
    for (int i = 0; i < 30; ++i)
        platform.present(*screen, 1.0 / 60, input);

    constexpr double held = 1.5;
    std::thread holder([&] { EXPECT_TRUE(run.holdKey("a", held)); });
    std::vector<double> arrivals;
    const auto start = Clock::now();
    while (secondsBetween(start, Clock::now()) < held + 1.5) {
        platform.present(*screen, 1.0 / 60, input);
        while (input.keys.count > 0) {
            EXPECT_EQ(takeKey(input.keys), "a");
            arrivals.push_back(secondsBetween(start, Clock::now()));
        }
    }
    holder.join();
    platform.closeDisplay();

    // The press, then the repeats: after the delay, then one per 1/rate until the key is let
    // go. Each arrival is seen at the end of a 1/60 s frame.
    ASSERT_GE(arrivals.size(), 3u);
    const double frame = 1.0 / 60;
    EXPECT_NEAR(arrivals[1] - arrivals[0], c.delay, 2 * frame);
    const double repeating = arrivals.back() - arrivals[1];
    const double perSecond = static_cast<double>(arrivals.size() - 2) / repeating;
    EXPECT_NEAR(perSecond, c.rate, c.rate * 0.1) << arrivals.size() << " keys";
    // None after the key was let go.
    EXPECT_LT(arrivals.back() - arrivals.front(), held + 0.1);
}

INSTANTIATE_TEST_SUITE_P(Wayland, HeldKey,
                         ::testing::Values(RepeatCase{Compositor::weston, 40, 0.4},
                                           RepeatCase{Compositor::sway, 25, 0.6}),
                         [](const auto& info) {
                             return std::string(compositorName(info.param.compositor));
                         });

} // namespace
} // namespace wormfall
