// The real program on its own Wayland window, in weston and in sway: the crawl on the output is
// the recorder's crawl frame pixel for pixel at 1x and 2x, "?" shows the credit and a key ends
// the run with 0; Alt+Enter fills the output; closing the window ends with 0, the compositor
// gone with 1 and the failure's words; with no compositor the SDL window serves, and says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <tuple>

#include "compositorRun.h"

namespace wormfall {
namespace {

using namespace testing;

constexpr int recordedFrames = 3000; // 50 s of crawl

const RecordedCrawl& recordedCrawl() {
    static const RecordedCrawl crawl(recordedFrames);
    return crawl;
}

class OnCompositor {
  protected:
    explicit OnCompositor(Compositor compositor) : compositor_(compositor) {}
    // The compositor with one output of width x height; skipped (failed on CI) without it.
    void startCompositor(int width, int height, int outputScale = 1) {
        const std::string why = run.start(compositor_, dir.path, width, height, outputScale);
        if (why.empty()) return;
        if (onCi()) FAIL() << why;
        GTEST_SKIP() << "not to be had: " << why;
    }

    Compositor compositor_;
    TempDir dir;
    CompositorRun run;
};

struct ScaleCase {
    int scale;
    int width, height; // the output, which the whole screen fills at this scale
};

class CrawlOnCompositor : public OnCompositor,
                          public ::testing::TestWithParam<std::tuple<Compositor, ScaleCase>> {
  protected:
    CrawlOnCompositor() : OnCompositor(std::get<0>(GetParam())) {}
};

// Shows `question` ("?") and waits for the credit line, exact; then the crawl under it is one of
// the recorder's frames, which gives its number.
std::optional<int> crawlUnderCredit(CompositorRun& run, const RecordedCrawl& recorded, int scale) {
    if (!run.typeKey("question")) return std::nullopt;
    std::optional<int> frame;
    run.awaitPicture(20, [&](const Picture& p) {
        const CreditSight sight = lookForCredit(p);
        if (p.scale() != scale || sight.wrongPixels != 0) return false;
        frame = recorded.frameShown(p, true);
        return frame.has_value();
    });
    return frame;
}

// With the output as large as the whole screen at the scale, started on the whole screen: the
// crawl is the recorder's while it moves, and under the credit line once "?" holds it.
TEST_P(CrawlOnCompositor, IsTheRecordersThenTheCreditAndAKeyEndsTheRunWithZero) {
    const ScaleCase c = std::get<1>(GetParam());
    ASSERT_NO_FATAL_FAILURE(startCompositor(c.width, c.height));
    if (::testing::Test::IsSkipped()) return;
    const RecordedCrawl& recorded = recordedCrawl();
    run.startProgram({"--fullscreen"});
    std::optional<int> moving;
    run.awaitPicture(20, [&](const Picture& p) {
        moving = p.width == c.width && p.scale() == c.scale ? recorded.frameShown(p) : std::nullopt;
        return moving.has_value();
    });
    const std::optional<int> held = crawlUnderCredit(run, recorded, c.scale);
    ASSERT_TRUE(held) << "no exact credit line over a recorded crawl frame\n" << run.report();
    // The frames go on in the recorder's order; weston's picture of the moving crawl may be
    // torn between two frames (its X11 window is written in pieces), so only sway must give one.
    if (std::get<0>(GetParam()) == Compositor::sway) {
        EXPECT_TRUE(moving) << run.report();
    }
    if (moving) {
        EXPECT_LT(*moving, *held);
    }

    ASSERT_TRUE(run.typeKey("a"));
    EXPECT_EQ(run.program().waitFor(60), 0) << run.report();
    EXPECT_EQ(run.programErrors(), "");
}

template <typename Param>
class WindowFixture : public OnCompositor, public ::testing::TestWithParam<Param> {
  protected:
    WindowFixture() : OnCompositor(compositorOf(this->GetParam())) {}
    static Compositor compositorOf(Compositor c) { return c; }
    static Compositor compositorOf(const std::tuple<Compositor, int>& p) { return std::get<0>(p); }
    // The program in a window at `scale` on a 1280 x 1024 output, crawling: at 2x the window
    // is as wide as the output.
    void startWindow(int scale = 1) {
        ASSERT_NO_FATAL_FAILURE(startCompositor(1280, 1024));
        if (::testing::Test::IsSkipped()) return;
        run.startProgram({"--scale", std::to_string(scale)});
        const int width = screenWidth * scale, height = screenHeight * scale;
        shown = run.awaitPicture(30, [&](const Picture& p) {
            const PictureBox b = programBox(p);
            return b.right - b.left == width && b.bottom - b.top == height &&
                   crawling(cropPicture(p, b.left, b.top, width, height));
        });
        ASSERT_TRUE(shown) << "no window of worms\n" << run.report();
    }
    std::optional<Picture> shown;
};
class WindowOnCompositor : public WindowFixture<Compositor> {};

// From a small window, and from one as wide as the output (which the compositor may have
// placed partly off it): the whole output, the picture centred in it.
class AltEnterOnCompositor : public WindowFixture<std::tuple<Compositor, int>> {};
TEST_P(AltEnterOnCompositor, FillsTheOutputWithTheRecordersCrawl) {
    ASSERT_NO_FATAL_FAILURE(startWindow(std::get<1>(GetParam())));
    if (::testing::Test::IsSkipped()) return;
    const RecordedCrawl& recorded = recordedCrawl();
    ASSERT_TRUE(run.typeKey("alt+Return"));
    const auto whole = run.awaitPicture(
        15, [&](const Picture& p) { return p.scale() == 2 && recorded.frameShown(p).has_value(); });
    ASSERT_TRUE(whole) << "the output is not filled with the crawl at 2x\n" << run.report();
    // Alt+Enter never reached the animation: the crawl goes on.
    EXPECT_TRUE(run.program().running());
}

TEST_P(WindowOnCompositor, ClosingTheWindowEndsTheRunWithZero) {
    ASSERT_NO_FATAL_FAILURE(startWindow());
    if (::testing::Test::IsSkipped()) return;
    const PictureBox b = programBox(*shown);
    ASSERT_TRUE(run.closeWindow(b.right, b.top));
    EXPECT_EQ(run.program().waitFor(15), 0) << run.report();
    EXPECT_EQ(run.programErrors(), "");
}

TEST_P(WindowOnCompositor, TheCompositorGoneEndsTheRunWithOneAndTheFailuresWords) {
    ASSERT_NO_FATAL_FAILURE(startWindow());
    if (::testing::Test::IsSkipped()) return;
    run.killCompositor();
    EXPECT_EQ(run.program().waitFor(15), 1) << run.report();
    // In the frame that met it, as the SDL backend's display faults say it.
    const std::regex words("\nIllegal function call\nin presentFrame: the connection to Wayland "
                           "display [^ ]+ was lost( \\(.*\\))?\n");
    EXPECT_TRUE(std::regex_match(run.programErrors(), words)) << run.programErrors();
}

// libdecor draws the title bar on weston, which draws none; on sway, which draws its own, its
// drawing plugin (and with it cairo, pango and fontconfig) is never loaded.
TEST_P(WindowOnCompositor, LoadsLibdecorsDrawingOnlyWhereTheCompositorDrawsNoTitleBar) {
    ASSERT_NO_FATAL_FAILURE(startWindow());
    if (::testing::Test::IsSkipped()) return;
    const pid_t pid = run.programProcess();
    ASSERT_GT(pid, 0) << run.report();
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    const std::string mapped{std::istreambuf_iterator<char>(maps), {}};
    ASSERT_NE(mapped.find("libwayland-client"), std::string::npos) << "maps not read";
    const bool drawing = mapped.find("libdecor-cairo") != std::string::npos;
    EXPECT_EQ(drawing, GetParam() == Compositor::weston);
    EXPECT_EQ(mapped.find("libcairo") != std::string::npos, GetParam() == Compositor::weston);
}

// On an output of scale 2 the window's logical 640 x 480 is drawn in device pixels, at 2x:
// sway (headless) takes the output's scale as given, where weston would need an X screen twice
// the size.
class HiDpiOnSway : public OnCompositor, public ::testing::Test {
  protected:
    HiDpiOnSway() : OnCompositor(Compositor::sway) {}
};
TEST_F(HiDpiOnSway, TheWindowIsTheRecordersCrawlInDevicePixels) {
    ASSERT_NO_FATAL_FAILURE(startCompositor(1600, 1200, 2));
    if (::testing::Test::IsSkipped()) return;
    const RecordedCrawl& recorded = recordedCrawl();
    run.startProgram({"--scale", "1"});
    const auto seen = run.awaitPicture(30, [&](const Picture& p) {
        const PictureBox b = programBox(p);
        if (b.right - b.left != 2 * screenWidth || b.bottom - b.top != 2 * screenHeight)
            return false;
        return recorded.frameShown(cropPicture(p, b.left, b.top, 2 * screenWidth, 2 * screenHeight))
            .has_value();
    });
    ASSERT_TRUE(seen) << "no recorded crawl frame at 2x in the window\n" << run.report();
}

const auto compositors = ::testing::Values(Compositor::weston, Compositor::sway);
INSTANTIATE_TEST_SUITE_P(Wayland, CrawlOnCompositor,
                         ::testing::Combine(compositors,
                                            ::testing::Values(ScaleCase{1, 1024, 768},
                                                              ScaleCase{2, 1280, 1024})),
                         [](const auto& info) {
                             return std::string(compositorName(std::get<0>(info.param))) + "At" +
                                    std::to_string(std::get<1>(info.param).scale) + "x";
                         });
INSTANTIATE_TEST_SUITE_P(Wayland, WindowOnCompositor, compositors,
                         [](const auto& info) { return std::string(compositorName(info.param)); });
INSTANTIATE_TEST_SUITE_P(Wayland, AltEnterOnCompositor,
                         ::testing::Combine(compositors, ::testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(compositorName(std::get<0>(info.param))) +
                                    "FromAWindowAt" + std::to_string(std::get<1>(info.param)) + "x";
                         });

// No compositor where WAYLAND_DISPLAY points: the SDL window on X11 serves, and one line says so.
using WaylandFallback = WindowTest;
TEST_F(WaylandFallback, NoCompositorGivesTheX11WindowAndOneLine) {
    ASSERT_NO_FATAL_FAILURE(
        startToCrawl("disk", {"WAYLAND_DISPLAY=nowhere", "XDG_RUNTIME_DIR=" + dir.path.string()}));
    ASSERT_TRUE(run.typeKey("a"));
    EXPECT_EQ(run.program().waitFor(60), 0) << run.report();
    EXPECT_EQ(run.programErrors(), "wormfall: no Wayland compositor answers at nowhere; the "
                                   "window goes through SDL on X11 instead\n");
}

} // namespace
} // namespace wormfall
