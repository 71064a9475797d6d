#include "support/scratch.h"
#include "tools/record/files.h"
#include "tools/record/png.h"
#include "tools/record/recorder.h"
#include "tools/record/trace.h"
#include "tools/record/wav.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <png.h>
#include <regex>

#include "screen/squareWave.h"

namespace wormfall {
namespace {

struct DecodedPng {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> pixels;
};

// Trivially destructible locals only: libpng leaves by longjmp on an error.
bool readRows(png_structp png, png_infop info, std::FILE* file, DecodedPng* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    png_get_IHDR(png, info, &out->width, &out->height, &out->bitDepth, &out->colourType, nullptr,
                 nullptr, nullptr);
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) == PNG_INFO_PLTE)
        out->palette.assign(colours, colours + count);
    if (out->colourType != PNG_COLOR_TYPE_PALETTE || out->bitDepth != 8) return true;
    out->pixels.resize(std::size_t{out->width} * out->height);
    for (png_uint_32 y = 0; y < out->height; ++y)
        png_read_row(png, out->pixels.data() + std::size_t{y} * out->width, nullptr);
    png_read_end(png, nullptr);
    return true;
}

DecodedPng readPng(const std::string& path) {
    DecodedPng decoded;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return decoded;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = readRows(png, info, file, &decoded);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (!ok) decoded.pixels.clear();
    return decoded;
}

std::string scratch(const std::string& name) {
    return scratchDir("record-" + name).string();
}

TEST(RecordPng, decodesToTheSnapshotsIndicesAndTheSixteenColourPalette) {
    std::vector<std::uint8_t> pixels(std::size_t{screenWidth} * screenHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
    const std::string path = scratch("png") + "/shot.png";
    ASSERT_EQ(writeIndexedPng(path, pixels, screenWidth, screenHeight), "");

    const DecodedPng png = readPng(path);
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 480u);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_TRUE(png.pixels == pixels);
    // The 6-bit levels 0, 21, 42, 63 become 0, 85, 170, 255; brown is 42, 21, 0.
    const int expected[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                 {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                 {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                 {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    ASSERT_EQ(png.palette.size(), 16u);
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(png.palette[c].red, expected[c][0]) << c;
        EXPECT_EQ(png.palette[c].green, expected[c][1]) << c;
        EXPECT_EQ(png.palette[c].blue, expected[c][2]) << c;
    }
}

TEST(RecordPng, refusesWhatItCannotWrite) {
    std::vector<std::uint8_t> pixels(16, 3);
    EXPECT_NE(writeIndexedPng(scratch("png-bad") + "/missing/x.png", pixels, 4, 4), "");
    EXPECT_NE(writeIndexedPng(scratch("png-bad") + "/x.png", pixels, 4, 5), "");
    pixels[5] = 16;
    EXPECT_NE(writeIndexedPng(scratch("png-bad") + "/x.png", pixels, 4, 4), "");
}

// The text after "name": up to the next comma, brace or line end.
std::string valueOf(const std::string& json, const std::string& name) {
    const std::size_t at = json.find("\"" + name + "\": ");
    if (at == std::string::npos) return "<missing>";
    const std::size_t from = at + name.size() + 4;
    return json.substr(from, json.find_first_of(",}\n", from) - from);
}

TEST(RecordTrace, holdsEveryFieldWithRealsThatRoundTrip) {
    auto st = std::make_unique<AnimationState>();
    PrimedCopy primed;
    primed.seen = true;
    primed.wormCount = 50;
    for (int i = 1; i <= 50; ++i) {
        // Values whose shortest decimal forms would not give the same single back at 6 digits.
        primed.worms.heading[i] = 0.1f * static_cast<float>(i) + 1e-7f;
        primed.worms.wavePhase[i] = 5.99999952f;
        primed.worms.anchorX[i] = 20.0f + 579.99994f * static_cast<float>(i) / 50.0f;
        primed.worms.anchorY[i] = 439.999969f;
        primed.worms.turnSign[i] = i % 2 ? 1.0f : -1.0f;
        primed.worms.colour[i] = static_cast<float>(3 + i % 4);
    }
    primed.turnAngle = 2.4999988f;
    primed.waveClock = 15.0000048f;
    for (std::size_t b = 0; b < st->figureSprite.size(); ++b)
        st->figureSprite[b] = static_cast<std::uint8_t>(b * 37 + 11);
    st->crawlFrames = 321;
    st->fallSweeps = 77;
    st->landedCount = 50;
    st->fallSpeed = 6.38123465f;
    st->riseX = 300.5f; // placed at 300: ties to even
    st->placements = 391;
    const std::vector<ToneCall> tones{{100, double(0.2f) / 18.2}};
    const RunResult result{0, EndReason::cleared, {}};

    const std::string json = traceJson(43210.57f, primed, *st, tones, result);
    EXPECT_EQ(std::strtof(valueOf(json, "timeOfDay").c_str(), nullptr), 43210.57f);
    EXPECT_EQ(std::strtof(valueOf(json, "turnAngle").c_str(), nullptr), 2.4999988f);
    EXPECT_EQ(std::strtof(valueOf(json, "waveClock").c_str(), nullptr), 15.0000048f);
    EXPECT_EQ(std::strtof(valueOf(json, "fallSpeed").c_str(), nullptr), 6.38123465f);
    EXPECT_EQ(valueOf(json, "riseX"), "300.5");
    EXPECT_EQ(valueOf(json, "risePlacedX"), "300");
    EXPECT_EQ(valueOf(json, "crawlFrames"), "321");
    EXPECT_EQ(valueOf(json, "fallSweeps"), "77");
    EXPECT_EQ(valueOf(json, "landedCount"), "50");
    EXPECT_EQ(valueOf(json, "placements"), "391");
    EXPECT_EQ(valueOf(json, "status"), "0");
    EXPECT_EQ(valueOf(json, "end"), "\"cleared\"");
    EXPECT_EQ(valueOf(json, "frequency"), "100");

    // Every worm row, every field, gives back the very single it was written from.
    const std::regex row(
        R"re(\{"worm": (\d+), "heading": ([^,]+), "wavePhase": ([^,]+), "anchorX": ([^,]+), "anchorY": ([^,]+), "turnSign": ([^,]+), "colour": ([^}]+)\})re");
    int rows = 0;
    for (auto m = std::sregex_iterator(json.begin(), json.end(), row); m != std::sregex_iterator();
         ++m) {
        const int i = std::stoi((*m)[1]);
        ASSERT_EQ(i, ++rows);
        const WormTable& w = primed.worms;
        const float fields[6] = {w.heading[i], w.wavePhase[i], w.anchorX[i],
                                 w.anchorY[i], w.turnSign[i],  w.colour[i]};
        for (int f = 0; f < 6; ++f)
            EXPECT_EQ(std::strtof((*m)[f + 2].str().c_str(), nullptr), fields[f]) << i << " " << f;
    }
    EXPECT_EQ(rows, 50);

    const std::string hex = valueOf(json, "figureSprite");
    ASSERT_EQ(hex.size(), 2 + 2 * figureSpriteBytes);
    for (std::size_t b = 0; b < st->figureSprite.size(); ++b)
        EXPECT_EQ(std::stoi(hex.substr(1 + 2 * b, 2), nullptr, 16), st->figureSprite[b]) << b;
}

TEST(RecordTrace, anEarlyEndLeavesTheTableNullAndNamesTheCause) {
    auto st = std::make_unique<AnimationState>();
    const std::string json = traceJson(0.0f, PrimedCopy{}, *st, {},
                                       {1, EndReason::failure, "Illegal function call in \"x\""});
    EXPECT_EQ(valueOf(json, "worms"), "null");
    EXPECT_EQ(valueOf(json, "turnAngle"), "null");
    EXPECT_EQ(valueOf(json, "status"), "1");
    EXPECT_EQ(valueOf(json, "end"), "\"failure\"");
    EXPECT_NE(json.find(R"("detail": "Illegal function call in \"x\"")"), std::string::npos);
    EXPECT_EQ(jsonString(std::string("a\0b\n", 4)), R"("a\u0000b\u000a")");
}

std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | b[at + k];
    return v;
}

TEST(RecordWav, isA48kHzMonoPcmFileOfTheToneSamples) {
    const std::vector<ToneCall> tones{{100, double(0.2f) / clockTicksPerSecond}};
    const std::vector<std::int16_t> samples = toneSamples(tones, wavSampleRate);
    EXPECT_NEAR(static_cast<double>(samples.size()), 527.0, 1.0);
    EXPECT_EQ(samples, squareWave(100, double(0.2f) / clockTicksPerSecond, wavSampleRate));

    const std::vector<std::uint8_t> bytes = wavBytes(samples, wavSampleRate);
    ASSERT_EQ(bytes.size(), 44 + 2 * samples.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(le(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le(bytes, 20, 2), 1u);     // PCM
    EXPECT_EQ(le(bytes, 22, 2), 1u);     // mono
    EXPECT_EQ(le(bytes, 24, 4), 48000u); // samples per second
    EXPECT_EQ(le(bytes, 28, 4), 96000u); // bytes per second
    EXPECT_EQ(le(bytes, 34, 2), 16u);    // bits per sample
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(le(bytes, 40, 4), 2 * samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(static_cast<std::int16_t>(le(bytes, 44 + 2 * i, 2)), samples[i]) << i;

    const std::string path = scratch("wav") + "/tone.wav";
    ASSERT_EQ(writeFile(path, bytes), "");
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> back{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(back, bytes);
}

TEST(RecordFiles, snapshotNamesAndTheOutDirectory) {
    EXPECT_EQ(snapshotFileName({Phase::crawl, 120}), "crawl-120");
    EXPECT_EQ(snapshotFileName({Phase::end, 0}), "end");
    const std::string dir = scratch("dirs") + "/a/b";
    EXPECT_EQ(makeDirectory(dir), "");
    EXPECT_EQ(makeDirectory(dir), ""); // already there is fine
    ASSERT_EQ(writeFile(dir + "/plain", std::string_view("x")), "");
    EXPECT_NE(makeDirectory(dir + "/plain"), "");
}

} // namespace
} // namespace wormfall
