// The recorder's GIF: the timing of merged frames, the changed rectangle, and whole runs decoded
// with giflib's own reader against the screens the memory backend shows at the same moments.
#include "tools/record/gif.h"
#include "tools/record/options.h"
#include "tools/record/png.h"
#include "tools/record/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <gif_lib.h>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "driver/pacing.h"
#include "platform/memory/MemoryPlatform.h"
#include "platform/native/runProgram.h"
#include "platform/present/palette.h"
#include "support/scratch.h"
#include "support/scriptedKeys.h"

namespace wormfall {
namespace {

using Pixels = std::vector<std::uint8_t>;

std::string scratchFile(const std::string& name) {
    return (scratchDir("gif") / name).string();
}

// The file, and its directory once empty.
void dropScratch(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::filesystem::remove(std::filesystem::path(path).parent_path(), ignored);
}

struct DecodedFrame {
    GifRect rect;
    int delay = -1;
    int disposal = -1;
    Pixels composed; // the whole picture once this frame is drawn
};

struct DecodedGif {
    bool read = false;
    int width = 0, height = 0;
    std::vector<VgaColour> palette;
    bool loops = false; // NETSCAPE2.0 with a loop count of 0
    std::vector<DecodedFrame> frames;
};

bool isEndlessLoop(const SavedImage& image) {
    for (int b = 0; b + 1 < image.ExtensionBlockCount; ++b) {
        const ExtensionBlock& app = image.ExtensionBlocks[b];
        const ExtensionBlock& data = image.ExtensionBlocks[b + 1];
        if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
            std::string(reinterpret_cast<const char*>(app.Bytes), 11) == "NETSCAPE2.0" &&
            data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0)
            return true;
    }
    return false;
}

// Decodes with DGifSlurp and draws each frame over the ones before, as a viewer does.
DecodedGif readGif(const std::string& path) {
    DecodedGif out;
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (!gif) return out;
    if (DGifSlurp(gif) == GIF_OK) {
        out.read = true;
        out.width = gif->SWidth;
        out.height = gif->SHeight;
        if (gif->SColorMap)
            for (int c = 0; c < gif->SColorMap->ColorCount; ++c) {
                const GifColorType& colour = gif->SColorMap->Colors[c];
                out.palette.push_back({colour.Red, colour.Green, colour.Blue});
            }
        Pixels canvas(std::size_t(gif->SWidth) * std::size_t(gif->SHeight),
                      static_cast<std::uint8_t>(gif->SBackGroundColor));
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            if (i == 0) out.loops = isEndlessLoop(image);
            const GifImageDesc& desc = image.ImageDesc;
            DecodedFrame frame;
            frame.rect = {desc.Left, desc.Top, desc.Width, desc.Height};
            GraphicsControlBlock control{};
            if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
                frame.delay = control.DelayTime;
                frame.disposal = control.DisposalMode;
            }
            for (int y = 0; y < desc.Height; ++y)
                for (int x = 0; x < desc.Width; ++x)
                    canvas[std::size_t((desc.Top + y) * gif->SWidth + desc.Left + x)] =
                        image.RasterBits[std::size_t(y * desc.Width + x)];
            frame.composed = canvas;
            out.frames.push_back(std::move(frame));
        }
    }
    DGifCloseFile(gif, &code);
    return out;
}

// ---- timing ----------------------------------------------------------------------------------

std::vector<int> delaysFor(const std::vector<double>& periods) {
    GifClock clock;
    std::vector<int> delays;
    for (double seconds : periods)
        delays.push_back(gifDelayAfter(clock, seconds));
    return delays;
}

TEST(GifTiming, framesFasterThanTwoHundredthsMergeAndTheTotalStaysTrue) {
    const double crawl = crawlFrameSeconds;
    // 1/60 s is 1.67 hundredths: every six frames make four GIF frames lasting 10 hundredths.
    EXPECT_EQ(delaysFor(std::vector<double>(12, crawl)),
              (std::vector<int>{0, 3, 2, 0, 3, 2, 0, 3, 2, 0, 3, 2}));
    // A rise step is 3/391 s, 0.77 hundredths: three or four steps to a GIF frame.
    const std::vector<int> rise = delaysFor(std::vector<double>(10, riseStepSeconds));
    EXPECT_EQ(rise, (std::vector<int>{0, 0, 2, 0, 0, 3, 0, 0, 0, 3}));
    // Moments with no time of their own (figure, primed, credit) are merged into what follows;
    // a slow frame gets its whole time at once.
    EXPECT_EQ(delaysFor({0.0, 0.0, crawl, crawl, 0.0, 0.5}), (std::vector<int>{0, 0, 0, 3, 0, 50}));
}

TEST(GifTiming, everyDelayIsAtLeastTwoAndWithinHalfAHundredthOfTheProgramsTime) {
    // A crawl, the hop, a fall and the whole rise, as a run presents them.
    std::vector<double> periods(300, crawlFrameSeconds);
    periods.push_back(unpaced);           // the credit
    periods.push_back(crawlFrameSeconds); // the hop
    periods.insert(periods.end(), 25, fallSweepSeconds);
    periods.insert(periods.end(), risePlacements, riseStepSeconds);
    GifClock clock;
    double exact = 0;
    int written = 0;
    for (double period : periods) {
        exact += period * 100.0;
        const int delay = gifDelayAfter(clock, period);
        if (delay == 0) continue;
        EXPECT_GE(delay, gifShortestDelay);
        written += delay;
        EXPECT_LE(std::abs(written - exact), 0.5);
    }
    EXPECT_EQ(std::lround(exact), 326 * 100 / 60 + 300);
    EXPECT_LE(std::abs(written + gifClosingDelay(clock) - exact), 2.0);
    EXPECT_EQ(gifClosingDelay(GifClock{}), gifShortestDelay);
}

// ---- changed rectangle -----------------------------------------------------------------------

TEST(GifRect, isTheSmallestRectangleHoldingEveryChange) {
    struct Case {
        std::vector<Point> changed;
        GifRect expected;
    };
    const Case cases[] = {
        {{}, {0, 0, 1, 1}},
        {{{639, 479}}, {639, 479, 1, 1}},
        {{{0, 0}}, {0, 0, 1, 1}},
        {{{5, 10}, {100, 3}}, {5, 3, 96, 8}},
        {{{320, 0}, {0, 240}, {639, 240}, {320, 479}}, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        const Pixels before(std::size_t{screenWidth} * screenHeight, 0);
        Pixels after = before;
        for (Point p : c.changed)
            after[std::size_t(p.y * screenWidth + p.x)] = 4;
        EXPECT_EQ(changedRect(before.data(), after.data()), c.expected) << c.changed.size();
    }
}

// ---- whole runs ------------------------------------------------------------------------------

MemorySetup scripted(std::vector<ScriptedKey> keys) {
    MemorySetup setup;
    setup.timeOfDay = 43210.57;
    setup.keys = std::move(keys);
    return setup;
}

TEST(GifFile, decodesToTheScreenOfEveryFrameItWroteAtTheProgramsPace) {
    const std::string path = scratchFile("whole.gif");
    auto gif = std::make_unique<GifRecording>();
    ASSERT_EQ(openGif(*gif, path), "");
    std::vector<Pixels> expected; // the screen as presented whenever a GIF frame was written
    Pixels last;
    double programHundredths = 0;
    MemorySetup setup = scripted({keyAt({Phase::crawl, 40}, "x")});
    setup.observer = [&](Moment, double seconds, const Screen& screen) {
        programHundredths += seconds * 100.0;
        last.assign(screen.pixels.begin(), screen.pixels.end());
        if (addGifFrame(*gif, screen, seconds)) expected.push_back(last);
    };
    MemoryPlatform platform(setup);
    auto sv = std::make_unique<Services>();
    auto st = std::make_unique<AnimationState>();
    useMemoryPlatform(*sv, platform);
    const RunResult result = runProgram(*sv, *st);
    ASSERT_EQ(result.reason, EndReason::cleared);
    ASSERT_EQ(closeGif(*gif), "");
    expected.push_back(last); // the final clear, merged into the last rise steps' frame

    const DecodedGif decoded = readGif(path);
    dropScratch(path);
    ASSERT_TRUE(decoded.read);
    EXPECT_EQ(decoded.width, screenWidth);
    EXPECT_EQ(decoded.height, screenHeight);
    ASSERT_EQ(decoded.palette.size(), 16u);
    for (std::size_t c = 0; c < 16; ++c)
        EXPECT_EQ(decoded.palette[c], vgaPalette[c]) << c;
    EXPECT_TRUE(decoded.loops);
    ASSERT_EQ(decoded.frames.size(), expected.size());
    int total = 0;
    for (std::size_t f = 0; f < expected.size(); ++f) {
        const DecodedFrame& frame = decoded.frames[f];
        ASSERT_EQ(frame.composed, expected[f]) << "frame " << f;
        EXPECT_GE(frame.delay, gifShortestDelay) << "frame " << f;
        EXPECT_EQ(frame.disposal, DISPOSE_DO_NOT) << "frame " << f;
        const GifRect tight = f == 0 ? GifRect{0, 0, screenWidth, screenHeight}
                                     : changedRect(expected[f - 1].data(), expected[f].data());
        EXPECT_EQ(frame.rect, tight) << "frame " << f;
        total += frame.delay;
    }
    // 40 crawl frames, the hop and the fall at 1/60 s, then 391 rise steps in 3 s.
    EXPECT_NEAR(programHundredths, (41 + st->fallSweeps) * 100.0 / 60.0 + 300.0, 1e-6);
    // The final clear has no time of its own, yet its frame lasts the shortest delay.
    EXPECT_LE(std::abs(total - programHundredths), 0.5 + gifShortestDelay);
}

// The recorder's --gif and --gif-until against the memory backend's snapshot of the same moment.
TEST(GifRecorder, theLastFrameIsTheSnapshotAtGifUntilOrAtTheEnd) {
    struct Case {
        std::string name;
        std::vector<ScriptedKey> keys;
        std::optional<Moment> until;
        Moment lastShown;
    };
    const std::vector<Case> cases = {
        {"until-fall", {keyAt({Phase::crawl, 10}, "x")}, Moment{Phase::fall, 3}, {Phase::fall, 3}},
        // The credit has no time of its own (its key is at hand at once in a recording), yet a
        // GIF that ends there ends on it.
        {"until-credit",
         {keyAt({Phase::crawl, 7}, "?"), {{}, true, "x", false}},
         Moment{Phase::credit, 0},
         {Phase::credit, 0}},
        {"until-crawl",
         {keyAt({Phase::crawl, 9}, "x")},
         Moment{Phase::crawl, 5},
         {Phase::crawl, 5}},
        {"whole", {keyAt({Phase::crawl, 3}, "x")}, std::nullopt, {Phase::cleared, 0}},
        {"key-in-rise",
         {keyAt({Phase::crawl, 3}, "x"), keyAt({Phase::rise, 30}, "q")},
         std::nullopt,
         {Phase::rise, 29}}, // the key is polled before step 30 is placed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordOptions options;
        options.timeOfDay = 43210.57;
        options.keys = c.keys;
        options.gifFile = scratchFile(c.name + ".gif");
        options.gifUntil = c.until;
        std::ostringstream errors;
        EXPECT_EQ(runRecorder(options, errors), 0);
        EXPECT_EQ(errors.str(), "");

        MemorySetup setup = scripted(c.keys);
        setup.snapshotsAt = {c.lastShown};
        MemoryPlatform platform(setup);
        auto sv = std::make_unique<Services>();
        auto st = std::make_unique<AnimationState>();
        useMemoryPlatform(*sv, platform);
        runProgram(*sv, *st);
        const Snapshot* shot = platform.snapshotAt(c.lastShown);
        ASSERT_NE(shot, nullptr);

        const DecodedGif decoded = readGif(options.gifFile);
        dropScratch(options.gifFile);
        ASSERT_TRUE(decoded.read);
        ASSERT_FALSE(decoded.frames.empty());
        EXPECT_EQ(decoded.frames.back().composed, shot->pixels);
    }
}

TEST(GifRecorder, anUnwritableGifIsReportedWithTheOutputStatus) {
    RecordOptions options;
    options.timeOfDay = 43210.57;
    options.keys = {keyAt({Phase::crawl, 3}, "x")};
    options.gifFile = testing::TempDir() + "no-such-directory/run.gif";
    std::ostringstream errors;
    EXPECT_EQ(runRecorder(options, errors), outputFailedStatus);
    EXPECT_EQ(errors.str(),
              "wormfall-record: cannot write " + options.gifFile + ": No such file or directory\n");
}

TEST(GifOptions, gifAndGifUntilAreReadAndChecked) {
    const ParsedOptions good = parseOptions({"--gif", "run.gif", "--gif-until", "rise:20"});
    EXPECT_EQ(good.line.outcome, CommandLineOutcome::run);
    EXPECT_EQ(good.options.gifFile, "run.gif");
    EXPECT_EQ(good.options.gifUntil, (Moment{Phase::rise, 20}));
    EXPECT_FALSE(parseOptions({"--gif", "run.gif"}).options.gifUntil.has_value());

    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"--gif-until", "end"}, "--gif-until: needs --gif FILE to write to"},
        {{"--gif", "a.gif", "--gif-until", "primed"},
         "--gif-until: malformed value 'primed' (the screen is not kept at primed; see --help)"},
        {{"--gif", "a.gif", "--gif-until", "rise:392"},
         "--gif-until: malformed value 'rise:392' (N of rise:N is a whole number from 1 to 391)"},
        {{"--gif", ""}, "--gif: the path is empty"},
        {{"--gif"}, "--gif: 1 required FILE missing"},
    };
    for (const auto& [args, message] : bad)
        EXPECT_EQ(parseOptions(args).line.text, message);
}

} // namespace
} // namespace wormfall
