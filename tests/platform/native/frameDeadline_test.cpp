#include "platform/native/frameDeadline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace wormfall {
namespace {

using namespace std::chrono_literals;

constexpr FrameClock::duration frame = 16667us;

// A paced run as the window's present does it: each frame is drawn in `drawing`, then waited
// out until its deadline. `stall` is how long the process stood still before frame `stallAt`.
// Returns how many frames after the stall found their deadline already past: frames shown
// back to back, with no wait between them.
int framesWithoutWait(FrameClock::duration stall, int stallAt) {
    std::optional<FrameClock::time_point> deadline;
    FrameClock::time_point now{};
    int hurried = 0;
    for (int f = 0; f < stallAt + 60; ++f) {
        if (f == stallAt) now += stall;
        now += 2ms; // drawing the frame
        const FrameClock::time_point next = nextDeadline(deadline, frame, now);
        if (f > stallAt && next <= now) ++hurried;
        now = std::max(now, next);
        deadline = next;
    }
    return hurried;
}

TEST(FrameDeadline, FramesKeepAnEvenRateAndAStopCausesNoBurstAfterIt) {
    // One frame after another: each deadline one period after the last, whatever the drawing.
    const FrameClock::time_point start{};
    EXPECT_EQ(nextDeadline(std::nullopt, frame, start), start + frame);
    EXPECT_EQ(nextDeadline(start + frame, frame, start + frame + 3ms), start + 2 * frame);
    // A little late, the rate holds and the next frames catch up...
    EXPECT_EQ(nextDeadline(start, frame, start + 90ms), start + frame);
    EXPECT_GT(framesWithoutWait(60ms, 30), 0);
    // ...but after a long stop (SIGSTOP, then SIGCONT three seconds later) the count starts
    // afresh: the next frame a period from now, and none hurried after it.
    EXPECT_EQ(nextDeadline(start, frame, start + 3s), start + 3s + frame);
    EXPECT_EQ(framesWithoutWait(3s, 30), 0);
    EXPECT_EQ(framesWithoutWait(200ms, 30), 0);
}

} // namespace
} // namespace wormfall
