// The real program in a real X server (Xvfb), driven by xdotool and watched through screenshots
// taken with ImageMagick's import: the crawl, the credit, the tone, the ways a run ends other
// than by the finale; and the same program with no display, and with no sound device.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "childProcess.h"
#include "platform/desktop/sdlAudio.h"
#include "windowRun.h"
#include "xClient.h"

namespace wormfall {
namespace {

using namespace testing;

using ProgramWindow = WindowTest;

// The tone's samples as the disk driver took them: where they sound, and how.
struct ToneSight {
    std::size_t first = 0, last = 0; // the first and the last sample that is not silence
    std::size_t offLevel = 0;        // samples in between at neither level
    std::vector<std::size_t> halves; // runs of one sign, in order
    std::int16_t firstSample = 0;
};

ToneSight lookAtTone(const std::vector<std::int16_t>& samples) {
    ToneSight tone;
    while (tone.first < samples.size() && samples[tone.first] == 0)
        ++tone.first;
    if (tone.first == samples.size()) return tone;
    tone.last = samples.size() - 1;
    while (samples[tone.last] == 0)
        --tone.last;
    tone.firstSample = samples[tone.first];
    for (std::size_t i = tone.first; i <= tone.last; ++i) {
        const std::int16_t s = samples[i];
        if (s != 6554 && s != -6554) ++tone.offLevel;
        if (i == tone.first || (s > 0) != (samples[i - 1] > 0))
            tone.halves.push_back(1);
        else
            ++tone.halves.back();
    }
    return tone;
}

// The crawl in the window shows only the worms' four colours on black, the plain "?" the red
// credit line exactly as the font draws it, and a further key runs the finale to its end:
// status 0, and the tone played, one 100 Hz square wave of about 11 ms among silence.
TEST_F(ProgramWindow, CrawlCreditFinaleAndTone) {
    ASSERT_NO_FATAL_FAILURE(startToCrawl());
    const ColourCount colours = countColours(*crawl, 0, 0, screenWidth, screenHeight);
    EXPECT_EQ(colours.other + colours.white, 0) << "colours other than the worms' and black";
    EXPECT_GT(colours.cyan, 0);
    EXPECT_GT(colours.red, 0);
    EXPECT_GT(colours.magenta, 0);
    EXPECT_GT(colours.brown, 0);

    ASSERT_TRUE(run.typeKey("question"));
    // Nothing is drawn while the program waits for the next key, so once shown the line stays
    // exact: every glyph pixel red and every other pixel of its cells black, at every scale
    // pixel. (A screenshot may catch the window between two of its updates; the next one not.)
    const auto credit =
        run.awaitPicture(10, [](const Picture& p) { return lookForCredit(p).wrongPixels == 0; });
    ASSERT_TRUE(credit) << "no exact credit line seen\n" << run.report();
    const CreditSight sight = lookForCredit(*credit);
    EXPECT_GT(sight.glyphPixels, 500); // 30 cells of letters: the check covered something
    EXPECT_EQ(sight.redGlyphPixels, sight.glyphPixels);

    ASSERT_TRUE(run.typeKey("a"));
    EXPECT_EQ(run.program().waitFor(30), 0) << run.report();

    const std::string raw = fileText(dir.path / "tone.raw");
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    const ToneSight tone = lookAtTone(samples);
    ASSERT_FALSE(tone.halves.empty()) << "no tone in " << samples.size() << " samples";
    // One tone and nothing else: silence before and after it, and between its first and its
    // last sample only the two levels of the square wave, changing sign every half-period.
    EXPECT_EQ(tone.offLevel, 0u);
    EXPECT_EQ(tone.firstSample, 6554); // high first, a fifth of full scale
    ASSERT_GE(tone.halves.size(), 2u);
    std::size_t wholeHalves = 0;
    for (std::size_t i = 0; i + 1 < tone.halves.size(); ++i) {
        EXPECT_EQ(tone.halves[i], 240u) << "half-period " << i;
        wholeHalves += tone.halves[i];
    }
    EXPECT_LE(tone.halves.back(), 240u);
    const double period = 2.0 * static_cast<double>(wholeHalves) /
                          static_cast<double>(tone.halves.size() - 1) / audioSampleRate;
    const double length = static_cast<double>(tone.last - tone.first + 1) / audioSampleRate;
    EXPECT_NEAR(1.0 / period, 100.0, 0.5);
    EXPECT_NEAR(length * 1000.0, 0.2 / 18.2 * 1000.0, 0.1); // 0.2 clock ticks
    std::printf("tone: %.2f Hz, %.3f ms (%zu samples at %d Hz), in %zu samples captured\n",
                1.0 / period, length * 1000.0, tone.last - tone.first + 1, audioSampleRate,
                samples.size());
}

// With an audio driver that does not exist there is no sound, said once on standard error,
// and the run goes on to its end as ever.
TEST_F(ProgramWindow, NoSoundDevicePlaysThroughSilently) {
    ASSERT_NO_FATAL_FAILURE(startToCrawl("nosuchdriver"));
    ASSERT_TRUE(run.typeKey("a"));
    EXPECT_EQ(run.program().waitFor(30), 0) << run.report();
    const std::string errors = run.programErrors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errors.rfind("wormfall: no sound: ", 0), 0u) << errors;
}

// Ctrl+Break during the crawl writes "*Break*" and the closing line in white, then a key ends
// the program with status 0.
TEST_F(ProgramWindow, CtrlBreakWaitsForAKeyThenEnds) {
    ASSERT_NO_FATAL_FAILURE(startToCrawl());
    ASSERT_TRUE(run.typeKey("ctrl+Pause"));
    // "Hit any key to return to system" is 31 cells of white glyphs.
    const auto ending = run.awaitPicture(10, [](const Picture& p) {
        return countColours(p, 0, 0, screenWidth, screenHeight).white >= 400;
    });
    ASSERT_TRUE(ending) << "no closing words seen\n" << run.report();
    EXPECT_TRUE(run.program().running()) << "ended without waiting for a key";
    ASSERT_TRUE(run.typeKey("space"));
    EXPECT_EQ(run.program().waitFor(10), 0) << run.report();
}

// A window resized while the program waits for the key after the credit is drawn again at
// the scale that fits now, centred, with a black border, though no new frame is presented.
TEST_F(ProgramWindow, ResizedWhileWaitingForAKeyIsRedrawn) {
    ASSERT_NO_FATAL_FAILURE(startToCrawl());
    ASSERT_TRUE(run.typeKey("question"));
    ASSERT_TRUE(run.awaitPicture(10, [](const Picture& p) {
        return countColours(p, 0, 0, 30 * 8, 16).red >= 400;
    })) << run.report();

    ASSERT_TRUE(run.resize(1000, 700));
    const auto resized = run.awaitPicture(10, [](const Picture& p) {
        return p.width == 1000 && p.height == 700 && countColours(p, 0, 0, 30 * 8, 16).red >= 400;
    });
    ASSERT_TRUE(resized) << "not redrawn at the new size\n" << run.report();
    EXPECT_EQ(resized->scale(), 1);
    EXPECT_EQ(resized->originX(), 180);
    EXPECT_EQ(resized->originY(), 110);
    EXPECT_TRUE(atWholeScale(*resized)) << "no black border";
    EXPECT_GE(countColours(*resized, 0, 0, screenWidth, screenHeight).worms(), 300);

    ASSERT_TRUE(run.typeKey("a"));
    EXPECT_EQ(run.program().waitFor(30), 0) << run.report();
}

// SIGTERM (as from the desktop's session end) closes the window and ends with status 0.
TEST_F(ProgramWindow, TerminationEndsAtOnceWithStatusZero) {
    run.startProgram(dir.path);
    ASSERT_NO_FATAL_FAILURE(awaitWindow());
    ::kill(run.program().pid(), SIGTERM);
    EXPECT_EQ(run.program().waitFor(5), 0) << run.report();
}

// Closing the window as a window manager asks (WM_DELETE_WINDOW) during the crawl ends the
// program with status 0, without waiting for a key.
TEST_F(ProgramWindow, ClosingTheWindowEndsAtOnceWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(startToCrawl());
    ASSERT_TRUE(askToClose(run.display(), run.window()));
    EXPECT_EQ(run.program().waitFor(5), 0) << run.report();
    EXPECT_FALSE(run.windowListed());
}

// The user's SDL_VIDEODRIVER still chooses the driver: on SDL's dummy driver the program runs
// (no X server needed) until SIGTERM ends it with status 0.
TEST(ProgramOnDummyDriver, RunsUntilTerminated) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    ChildProcess program(
        {{WORMFALL_PROGRAM},
         environmentWith(displayVariables, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}),
         -1,
         ends[1],
         -1,
         -1});
    close(ends[1]);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitFor(1.0), -1) << "ended by itself: " << readPipe(ends[0], 1);
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitFor(5), 0) << readPipe(ends[0], 1);
    close(ends[0]);
}

// With no X server and no Wayland compositor the screen mode cannot be set: the message, where
// it happened and SDL's reason on standard error, status 1. A hang is cut off after 10 seconds.
TEST(ProgramWithoutDisplay, FailsInSetGraphicsMode) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    ChildProcess program(
        {{WORMFALL_PROGRAM}, environmentWith(displayVariables, {}), -1, ends[1], -1, -1});
    close(ends[1]);
    ASSERT_TRUE(program.started());
    const std::string errors = readPipe(ends[0], secondsBetween(Clock::now(), giveUp));
    close(ends[0]);
    const double left = secondsBetween(Clock::now(), giveUp);
    EXPECT_EQ(program.waitFor(left > 0 ? left : 0), 1) << "(-1: still running) " << errors;
    EXPECT_NE(errors.find("Illegal function call"), std::string::npos) << errors;
    const std::size_t where = errors.find("in setGraphicsMode: ");
    ASSERT_NE(where, std::string::npos) << errors;
    const std::string reason = errors.substr(where + std::strlen("in setGraphicsMode: "));
    EXPECT_NE(reason.find_first_not_of(" \n"), std::string::npos) << "no reason given: " << errors;
}

} // namespace
} // namespace wormfall
