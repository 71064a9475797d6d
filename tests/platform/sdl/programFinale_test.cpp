// The real program's finale in a real X server, as a person at the desktop would see it: the
// worms landing on the ground line, the figure rising wherever the seed puts it, and the end;
// the keys that cut it short, one at a time or in a flood.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/pacing.h"
#include "windowRun.h"
#include "xClient.h"

namespace wormfall {
namespace {

using namespace testing;

// Landed worms lie on the ground line near the bottom; above this row there are none.
constexpr int groundTop = 400;

using ProgramFinale = WindowTest;

// Polls for the exit closely, so that its moment is known to a millisecond or two.
std::optional<int> awaitExit(ChildProcess& program, double seconds, Clock::time_point& endedAt) {
    const auto giveUp = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const int status = program.waitFor(0);
        endedAt = Clock::now();
        if (status != -1) return status;
        if (endedAt >= giveUp) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A plain key ends the crawl and the whole finale follows: the worms land, the figure rises,
// and the program ends with status 0, its window gone. Also times the start: from the spawn to
// the window's map and to its first picture that is not all black (polled about every 10 ms).
TEST_F(ProgramFinale, PlainKeyPlaysTheWholeFinale) {
    MapWatch watch(run.display());
    ASSERT_TRUE(watch.connected());
    run.startProgram(dir.path);
    const unsigned long mapped = watch.awaitMap("wormfall", 20);
    const auto mappedAt = Clock::now();
    ASSERT_NE(mapped, 0u) << run.report();
    const auto firstFrameBy = mappedAt + std::chrono::seconds(15);
    while (!watch.showsNonBlack(mapped) && Clock::now() < firstFrameBy && run.program().running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto firstFrameAt = Clock::now();
    ASSERT_LT(firstFrameAt, firstFrameBy) << "the window stayed black\n" << run.report();
    std::printf("start: window mapped %.0f ms after the spawn, first frame seen at %.0f ms\n",
                1000 * secondsBetween(run.programStarted(), mappedAt),
                1000 * secondsBetween(run.programStarted(), firstFrameAt));

    ASSERT_NO_FATAL_FAILURE(awaitCrawl());
    ASSERT_TRUE(run.typeKey("a"));
    const auto landed =
        run.awaitPicture(10, [](const Picture& p) { return wormsLanded(p, groundTop); });
    ASSERT_TRUE(landed) << "the worms were not seen on the ground\n" << run.report();
    const auto risen = run.awaitPicture(10, [](const Picture& p) { return findFigure(p); });
    ASSERT_TRUE(risen) << "no figure seen\n" << run.report();
    const Point first = *findFigure(*risen);
    // The figure rises straight up; the worms stay on the ground below it.
    const auto higher = run.awaitPicture(10, [&](const Picture& p) {
        const auto at = findFigure(p);
        return at && at->y < first.y - 20;
    });
    ASSERT_TRUE(higher) << "the figure did not rise from " << first.y << "\n" << run.report();
    EXPECT_EQ(findFigure(*higher)->x, first.x);
    EXPECT_GE(first.x, 50);
    EXPECT_LE(first.x, 550);
    EXPECT_EQ(countColours(*higher, 0, 0, screenWidth, groundTop).worms(), 0);

    EXPECT_EQ(run.program().waitFor(15), 0) << run.report();
    EXPECT_FALSE(run.windowListed()) << "a window of the program is still there";
}

// An arrow key is no "?": the credit is skipped, the finale runs and the program ends by
// itself. Every screenshot until the end is looked at: not one shows the credit line.
TEST_F(ProgramFinale, ArrowKeySkipsTheCredit) {
    ASSERT_NO_FATAL_FAILURE(startToCrawl());
    ASSERT_TRUE(run.typeKey("Up"));
    int pictures = 0, mostRed = 0, glyphPixels = 0;
    bool landed = false, figure = false;
    run.awaitPicture(30, [&](const Picture& p) {
        ++pictures;
        const CreditSight credit = lookForCredit(p);
        mostRed = std::max(mostRed, credit.redGlyphPixels);
        glyphPixels = credit.glyphPixels;
        landed |= wormsLanded(p, groundTop);
        figure |= findFigure(p).has_value();
        return false;
    });
    // Red worms crossing the row cover a few of the line's glyph pixels at most.
    EXPECT_LT(mostRed, glyphPixels / 2) << "the credit line was shown\n" << run.report();
    EXPECT_TRUE(landed) << run.report();
    EXPECT_TRUE(figure) << run.report();
    EXPECT_GT(pictures, 5);
    EXPECT_EQ(run.program().waitFor(5), 0) << run.report();
}

// A key while the figure rises ends the program at once: status 0, long before the figure
// could have reached the top, so the final clear never came and the figure is still there on
// the last screenshot before the end.
TEST_F(ProgramFinale, KeyDuringTheRiseEndsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(startToCrawl());
    ASSERT_TRUE(run.typeKey("space"));

    // Low enough on the screen that the rest of the rise takes well over a second.
    Clock::time_point shotStarted{};
    std::optional<Point> seen;
    run.awaitPicture(15, [&](const Picture& p) {
        seen = findFigure(p);
        if (!seen) shotStarted = Clock::now(); // the next screenshot starts about now
        return seen && seen->y >= 200;
    });
    ASSERT_TRUE(seen && seen->y >= 200) << "no figure seen low on the screen\n" << run.report();

    // What xdotool itself takes, with a key the program does not count (a modifier alone).
    const auto idleAt = Clock::now();
    ASSERT_TRUE(run.typeKey("shift"));
    const double xdotoolSeconds = secondsBetween(idleAt, Clock::now());
    ASSERT_TRUE(run.program().running()) << "a modifier alone ended the program";

    const auto keyAt = Clock::now();
    ASSERT_TRUE(run.typeKey("b"));
    const auto typedAt = Clock::now();
    Clock::time_point endedAt{};
    const auto status = awaitExit(run.program(), 10, endedAt);
    ASSERT_TRUE(status) << "still running\n" << run.report();
    EXPECT_EQ(*status, 0) << run.report();
    // From the screenshot on, the figure still had (y - 9) placements to make, at the rise's
    // pace (catching up at most a tenth of a second when late): the natural end lay beyond.
    const double naturalEndAfter = (seen->y - 9 - riseStepsPerSecond * 0.1) / riseStepsPerSecond;
    EXPECT_LT(secondsBetween(shotStarted, endedAt), naturalEndAfter)
        << "the key did not end the rise (figure seen at y " << seen->y << ")";
    std::printf("rise key: figure at y %d; exit %.1f ms after xdotool was started (%.1f ms after "
                "it returned; xdotool alone takes %.1f ms)\n",
                seen->y, 1000 * secondsBetween(keyAt, endedAt),
                1000 * secondsBetween(typedAt, endedAt), 1000 * xdotoolSeconds);
}

// Kilobytes of a /proc/PID/status line ("VmRSS", "VmHWM"); -1 once the process is gone.
long statusKb(int pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Hundreds of keys typed during the crawl as fast as xdotool goes: the first ends the crawl
// (none is "?", so no credit), the fifteen that found room in the buffer end the program at the
// rise's first poll, before the figure is placed, and the rest are dropped without the
// program's memory growing.
TEST_F(ProgramFinale, KeyFloodEndsAtTheFirstPollOfTheRise) {
    // In a sanitizer build freed memory is held back in quarantine, which would count as growth
    // here; without it, what stays resident is what the program keeps.
    const char* asan = std::getenv("ASAN_OPTIONS");
    ASSERT_NO_FATAL_FAILURE(startToCrawl(
        "disk", {"ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":quarantine_size_mb=0"}));
    const int pid = run.program().pid();
    const long rssBefore = statusKb(pid, "VmRSS"), peakBefore = statusKb(pid, "VmHWM");
    ASSERT_GT(rssBefore, 0);

    std::string keys;
    for (int i = 0; i < 200; ++i)
        keys += static_cast<char>('a' + i % 26);
    const auto floodAt = Clock::now();
    ChildProcess flood({{"xdotool", "type", "--delay", "0", "--window", run.window(), keys},
                        run.environment({}),
                        -1,
                        -1,
                        -1,
                        -1});
    ASSERT_TRUE(flood.started());

    // Screenshots until the end, on a thread of their own, in which the figure must never show.
    std::atomic<bool> ended{false};
    int pictures = 0, whiteSeen = 0;
    std::thread watcher([&] {
        while (!ended) {
            if (const auto p = run.screenshot()) {
                ++pictures;
                whiteSeen =
                    std::max(whiteSeen, countColours(*p, 0, 0, screenWidth, screenHeight).white);
            }
        }
    });
    // The memory as the flood is typed and just after: the program is still falling then, short
    // of its own end (whose teardown, in a sanitizer build, takes memory of its own). On a busy
    // machine the program may reach its end while the flood is still being typed: the memory
    // counted is then the last taken a tenth of a second or more before that end.
    struct Memory {
        Clock::time_point at;
        long resident, peak;
    };
    std::vector<Memory> taken;
    const auto takeMemory = [&] {
        const Memory m{Clock::now(), statusKb(pid, "VmRSS"), statusKb(pid, "VmHWM")};
        if (m.resident > 0 && m.peak > 0) taken.push_back(m);
    };
    int floodStatus = -1;
    Clock::time_point floodDoneAt{};
    while (floodStatus == -1 && secondsBetween(floodAt, Clock::now()) < 15) {
        floodStatus = flood.waitFor(0);
        floodDoneAt = Clock::now();
        takeMemory();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    takeMemory();
    Clock::time_point endedAt{};
    const auto status = awaitExit(run.program(), 15, endedAt);
    ended = true;
    watcher.join();
    long rssAfter = -1, peakAfter = -1;
    for (const Memory& m : taken)
        if (secondsBetween(m.at, endedAt) >= 0.1) {
            rssAfter = m.resident;
            peakAfter = m.peak;
        }

    ASSERT_TRUE(status) << "still running after the flood\n" << run.report();
    EXPECT_EQ(*status, 0) << run.report();
    // xdotool gives up when the window goes away under it, and the program rightly ends at the
    // rise's first poll, which on a busy machine can come before the flood's last keys.
    const bool endedUnderTheFlood =
        floodStatus != 0 && *status == 0 && secondsBetween(floodDoneAt, endedAt) < 1.0;
    EXPECT_TRUE(floodStatus == 0 || endedUnderTheFlood) << "xdotool could not type the flood";
    EXPECT_EQ(whiteSeen, 0) << "the figure was placed\n" << run.report();
    EXPECT_GT(pictures, 0);
    ASSERT_GT(rssAfter, 0) << "the program ended within a tenth of a second of the flood";
    EXPECT_LE(rssAfter - rssBefore, 2048) << "kB resident before " << rssBefore;
    EXPECT_LE(peakAfter - peakBefore, 2048) << "kB peak before " << peakBefore;
    std::printf("key flood: %zu keys typed in %.0f ms; exit %.0f ms after the flood began; "
                "resident %ld kB before, %ld kB after (peak %ld kB, then %ld kB)\n",
                keys.size(), 1000 * secondsBetween(floodAt, floodDoneAt),
                1000 * secondsBetween(floodAt, endedAt), rssBefore, rssAfter, peakBefore,
                peakAfter);
}

} // namespace
} // namespace wormfall
