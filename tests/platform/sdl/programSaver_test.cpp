// The real program as a saver in a real X server: drawing into a window of another client (the
// tests' own, as a host or a settings dialog's preview makes one) at each size it is given, and
// ending with it; cycling in a window of its own with no key; and under the real xscreensaver.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/present/palette.h"
#include "saverHost.h"
#include "windowRun.h"
#include "xClient.h"

namespace wormfall {
namespace {

using namespace testing;

// Landed worms lie on the ground line near the bottom; above this row there are none.
constexpr int groundTop = 400;

using SaverWindow = WindowTest;

// Reads the host's window back until it passes `test`, for at most `seconds` and while the
// program runs.
template <typename Test>
std::optional<Picture> awaitHostPicture(HostWindow& host, WindowRun& run, double seconds,
                                        Test test) {
    const auto giveUp = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < giveUp && run.program().running()) {
        auto picture = host.picture();
        if (picture && test(*picture)) return picture;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

// Window pixels outside the picture's 640 x 480 (at its scale) that are not black.
int unpaintedBorder(const Picture& p) {
    int wrong = 0;
    const int s = p.scale(), x0 = p.originX(), y0 = p.originY();
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const bool inside = x >= x0 && x < x0 + 640 * s && y >= y0 && y < y0 + 480 * s;
            wrong += !inside && !(p.at(x, y) == black);
        }
    return wrong;
}

bool isPaletteColour(Rgb colour) {
    return std::any_of(vgaPalette.begin(), vgaPalette.end(), [&](const VgaColour& c) {
        return colour == Rgb{c.red, c.green, c.blue};
    });
}

// A thumbnail of the crawl in a window under 640 x 480: black outside the thumbnail's columns
// and rows, worms across it, and colours that only averaging makes.
struct ThumbnailSight {
    int litOutside = 0, lit = 0, mixed = 0, left = 1 << 30, right = -1;
};

ThumbnailSight lookAtThumbnail(const Picture& p, int x0, int y0, int width, int height) {
    ThumbnailSight sight;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgb c = p.at(x, y);
            if (c == black) continue;
            if (x < x0 || x >= x0 + width || y < y0 || y >= y0 + height) {
                ++sight.litOutside;
                continue;
            }
            ++sight.lit;
            sight.mixed += !isPaletteColour(c);
            sight.left = std::min(sight.left, x);
            sight.right = std::max(sight.right, x);
        }
    return sight;
}

// In a window of another client: centred at 1x at 800 x 600, painting its border; at 2x after
// the helper makes it 1280 x 1000; the whole picture as a thumbnail at 320 x 200. The window
// keeps its title, asks no minimum size, and the program selects nothing on it but its
// structure and its exposure. SIGTERM ends the program at once with status 0, quietly, and the
// window is left to its owner.
TEST_F(SaverWindow, DrawsIntoAnotherClientsWindowAtEverySize) {
    HostWindow host(run.display(), 800, 600);
    ASSERT_TRUE(host.made());
    run.startProgram(dir.path, "nosuchdriver", {}, {"--window-id", host.id()});

    const auto centred = awaitHostPicture(host, run, 20, [](const Picture& p) {
        return p.width == 800 && crawling(p) && unpaintedBorder(p) == 0;
    });
    ASSERT_TRUE(centred) << "no crawl seen centred in the window\n" << run.report();
    EXPECT_EQ(centred->scale(), 1);
    EXPECT_EQ(centred->originX(), 80);
    EXPECT_EQ(centred->originY(), 60);
    const ColourCount colours = countColours(*centred, 0, 0, screenWidth, screenHeight);
    EXPECT_EQ(colours.other + colours.white, 0) << "colours other than the worms' and black";
    EXPECT_EQ(host.currentTitle(), HostWindow::title);
    EXPECT_FALSE(host.asksMinimumSize());
    EXPECT_EQ(host.everyonesInput(), HostWindow::ownInput | HostWindow::structureAndExposure);

    ASSERT_TRUE(host.resize(1280, 1000));
    const auto doubled = awaitHostPicture(host, run, 10, [](const Picture& p) {
        return p.width == 1280 && p.height == 1000 && crawling(p) && unpaintedBorder(p) == 0;
    });
    ASSERT_TRUE(doubled) << "the picture did not follow the window to 1280 x 1000\n"
                         << run.report();
    EXPECT_EQ(doubled->scale(), 2);
    EXPECT_EQ(doubled->originY(), 20);

    // 320 x 200 holds a thumbnail of 267 x 200 from column 26 (the picture's shape kept).
    ASSERT_TRUE(host.resize(320, 200));
    const auto small = awaitHostPicture(host, run, 10, [](const Picture& p) {
        if (p.width != 320 || p.height != 200) return false;
        const ThumbnailSight sight = lookAtThumbnail(p, 26, 0, 267, 200);
        return sight.litOutside == 0 && sight.lit >= 300;
    });
    ASSERT_TRUE(small) << "no thumbnail of the crawl at 320 x 200\n" << run.report();
    const ThumbnailSight sight = lookAtThumbnail(*small, 26, 0, 267, 200);
    // Thin worm lines averaged with the black around them: colours of no single screen pixel.
    EXPECT_GE(sight.mixed, sight.lit / 2) << sight.mixed << " of " << sight.lit;
    // Worms from the left of the screen to its right, not a cut-out part of it.
    EXPECT_LE(sight.left, 26 + 267 / 4);
    EXPECT_GE(sight.right, 26 + 3 * 267 / 4);

    const auto signalled = Clock::now();
    ::kill(run.program().pid(), SIGTERM);
    EXPECT_EQ(run.program().waitFor(5), 0) << run.report();
    std::printf("SIGTERM to the end: %.0f ms\n", 1000 * secondsBetween(signalled, Clock::now()));
    EXPECT_TRUE(host.exists());
    EXPECT_EQ(run.programErrors(), "");
}

// The host destroying its window ends the program with status 0 and not a word.
TEST_F(SaverWindow, EndsQuietlyWhenTheHostDestroysItsWindow) {
    HostWindow host(run.display(), 640, 480);
    ASSERT_TRUE(host.made());
    run.startProgram(dir.path, "nosuchdriver", {}, {"--window-id", host.id()});
    ASSERT_TRUE(awaitHostPicture(host, run, 20, crawling)) << run.report();
    host.destroy();
    EXPECT_EQ(run.program().waitFor(5), 0) << run.report();
    EXPECT_EQ(run.programErrors(), "");
}

// --saver --crawl-seconds 2 in a window of its own: after two seconds of crawl the finale
// follows with no key, the worms land and the figure rises, then the screen clears and a new
// crawl begins. No sound device is looked for (no "no sound" line, with a driver that does not
// exist), and then any key ends it at once with status 0.
TEST_F(SaverWindow, CyclesWithNoKeyUntilAKeyEndsIt) {
    run.startProgram(dir.path, "nosuchdriver", {}, {"--saver", "--crawl-seconds", "2"});
    ASSERT_NO_FATAL_FAILURE(awaitCrawl());
    const auto landed =
        run.awaitPicture(15, [](const Picture& p) { return wormsLanded(p, groundTop); });
    ASSERT_TRUE(landed) << "the worms were not seen on the ground\n" << run.report();
    const auto landedAt = Clock::now();
    ASSERT_TRUE(run.awaitPicture(10, [](const Picture& p) { return findFigure(p); }))
        << "no figure seen\n"
        << run.report();
    // A crawl again: worms all over the screen above the ground line, and no figure.
    const auto again = run.awaitPicture(15, [](const Picture& p) {
        return countColours(p, 0, 0, screenWidth, groundTop).worms() >= 300 && !findFigure(p);
    });
    ASSERT_TRUE(again) << "no new crawl after the finale\n" << run.report();
    std::printf("landed to the new crawl: %.1f s\n", secondsBetween(landedAt, Clock::now()));
    EXPECT_TRUE(run.program().running());

    ASSERT_TRUE(run.typeKey("space"));
    EXPECT_EQ(run.program().waitFor(5), 0) << run.report();
    EXPECT_EQ(run.programErrors(), "");
}

// With --sound a saver does look for the sound device, for its first tone (after a crawl of two
// seconds), and says so when there is none. SIGINT ends it at once with status 0, as SIGTERM
// does.
TEST_F(SaverWindow, SoundIsLookedForOnlyWhenAsked) {
    run.startProgram(dir.path, "nosuchdriver", {}, {"--saver", "--sound", "--crawl-seconds", "2"});
    ASSERT_NO_FATAL_FAILURE(awaitCrawl());
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (run.programErrors().empty() && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(run.programErrors().rfind("wormfall: no sound: ", 0), 0u) << run.programErrors();
    ::kill(run.program().pid(), SIGINT);
    EXPECT_EQ(run.program().waitFor(5), 0) << run.report();
}

// The real xscreensaver with wormfall as its one saver: nothing of it before the host blanks
// the screen; -activate starts it, and within seconds the screen shows the crawl (at 2x on
// this 1280 x 1024 screen); -deactivate ends it, and no process of it is left.
TEST_F(SaverWindow, RunsUnderTheRealXscreensaver) {
    ScreensaverHost host;
    const std::string why = host.start(dir.path, run.display(), WORMFALL_PROGRAM, "--root");
    if (!why.empty()) {
        if (onCi()) FAIL() << why;
        GTEST_SKIP() << "no xscreensaver to run the saver: " << why;
    }
    const auto before = run.screenPicture();
    ASSERT_TRUE(before);
    EXPECT_FALSE(crawling(*before));
    EXPECT_TRUE(host.saverProcesses().empty());

    ASSERT_TRUE(host.activate()) << host.log();
    const auto activated = Clock::now();
    std::optional<Picture> shown;
    while (!shown && Clock::now() < activated + std::chrono::seconds(15)) {
        auto picture = run.screenPicture();
        if (picture && crawling(*picture)) shown = picture;
    }
    ASSERT_TRUE(shown) << "no crawl on the screen\n" << host.log();
    std::printf("-activate to the crawl on the screen: %.2f s\n",
                secondsBetween(activated, Clock::now()));
    const ColourCount colours = countColours(*shown, 0, 0, screenWidth, screenHeight);
    EXPECT_EQ(colours.other + colours.white, 0) << "colours other than the worms' and black";
    EXPECT_EQ(host.saverProcesses().size(), 1u);

    ASSERT_TRUE(host.deactivate()) << host.log();
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (!host.saverProcesses().empty() && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(host.saverProcesses().empty()) << "a wormfall process is left\n" << host.log();
    // Nothing said of the saver but its launch and its end: neither an exit of its own (a saver
    // that exits is shown as crashed) nor a refusal to launch it.
    std::istringstream log(host.log());
    for (std::string line; std::getline(log, line);) {
        if (line.find("wormfall") == std::string::npos && line.find("launch") == std::string::npos)
            continue;
        for (const char* trouble : {"exited", "crashed", "not launching"})
            EXPECT_EQ(line.find(trouble), std::string::npos) << line;
    }
}

} // namespace
} // namespace wormfall
