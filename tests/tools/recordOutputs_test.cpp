/*
 * Checks what the recorder writes by reading it back with independent means: libpng for the
 * pictures, nlohmann-json for the trace and a small byte reader for the sound. Trace numbers are
 * looked at twice, by value in the parsed document and by their text as written, which numberTexts
 * collects in a separate pass. Files go to scratch directories that are emptied whenever they are
 * asked for, so a test asks once and keeps the path if it needs the contents again.
 */
#include "support/scratch.h"
#include "tools/record/files.h"
#include "tools/record/jsonReals.h"
#include "tools/record/png.h"
#include "tools/record/recorder.h"
#include "tools/record/trace.h"
#include "tools/record/wav.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <png.h>

#include "screen/squareWave.h"

namespace wormfall {
namespace {

struct DecodedPng {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    std::vector<png_color> palette;
    // Palette indices, row after row without padding; left empty unless the image is 8-bit with a
    // palette.
    std::vector<std::uint8_t> pixels;
};

// Trivially destructible locals only: libpng leaves by longjmp on an error.
bool readRows(png_structp png, png_infop info, std::FILE* file, DecodedPng* out) {
    // setjmp returns 0 when it is called and nonzero when a libpng error jumps back here. It has
    // to come before the reading calls, and the function that holds it must still be running when
    // they fail, so the reading stays in here and the cleanup in readPng.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    png_get_IHDR(png, info, &out->width, &out->height, &out->bitDepth, &out->colourType, nullptr,
                 nullptr, nullptr);
    png_colorp colours = nullptr;
    int count = 0;
    // The colours belong to libpng's info struct, so they are copied before readPng destroys it.
    if (png_get_PLTE(png, info, &colours, &count) == PNG_INFO_PLTE)
        out->palette.assign(colours, colours + count);
    // Another format still counts as read and shows in the fields above. Its rows are left alone,
    // because the buffer below has one byte a pixel and 8-bit RGB, for one, would need three.
    if (out->colourType != PNG_COLOR_TYPE_PALETTE || out->bitDepth != 8) return true;
    out->pixels.resize(std::size_t{out->width} * out->height);
    for (png_uint_32 y = 0; y < out->height; ++y)
        png_read_row(png, out->pixels.data() + std::size_t{y} * out->width, nullptr);
    // Reads on to the end chunk, so a file cut short after the pixels counts as an error too.
    png_read_end(png, nullptr);
    return true;
}

DecodedPng readPng(const std::string& path) {
    DecodedPng decoded;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return decoded;
    // With no handlers given, libpng's default error routine jumps to the point readRows sets.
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
    // Neighbouring rows have to differ for a row mix-up to show. As 7 * 640 is a multiple of 16, i
    // * 7 alone would give the same row all the way down; adding the row number i / 640 makes row
    // 0 start with 0, row 1 with 1 and row 16 with 0 again.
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
    // 4 by 5 asks for 20 pixels, but there are 16.
    EXPECT_NE(writeIndexedPng(scratch("png-bad") + "/x.png", pixels, 4, 5), "");
    // The palette ends at 15, so 16 is the first index with no colour.
    pixels[5] = 16;
    EXPECT_NE(writeIndexedPng(scratch("png-bad") + "/x.png", pixels, 4, 4), "");
}

using Json = nlohmann::json;

int significantDigits(std::string_view text) {
    int digits = 0;
    bool leading = true;
    for (char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
    }
    return digits;
}

// The text of every number in a JSON document, under the key it was last given, in order:
// nlohmann-json's event parser hands a real over with its text as written.
struct NumberTexts {
    // Nesting is ignored: the headings of the worms land in one list under heading, in document
    // order, which lets the trace test pair entry i - 1 with worm i.
    std::map<std::string, std::vector<std::string>> byKey;
    std::string lastKey;

    bool key(std::string& name) {
        lastKey = name;
        return true;
    }
    bool number_float(double, const std::string& text) { return add(text); }
    // A real with no fraction, such as a turnSign of -1, is written without a point and arrives as
    // an integer.
    bool number_integer(std::int64_t value) { return add(std::to_string(value)); }
    bool number_unsigned(std::uint64_t value) { return add(std::to_string(value)); }
    bool add(const std::string& text) {
        byKey[lastKey].push_back(text);
        return true;
    }
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool string(std::string&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    // Makes sax_parse return false, which numberTexts reports as a failed check.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }
};

NumberTexts numberTexts(const std::string& json) {
    NumberTexts texts;
    EXPECT_TRUE(Json::sax_parse(json, &texts));
    return texts;
}

// A number's text reads back as `expected` and is the fewest digits that do.
void expectShortestSingle(const std::string& text, float expected, const std::string& what) {
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), expected) << what << ": " << text;
    const int digits = significantDigits(text);
    // A one-digit text has nothing shorter, and the precision below would be negative.
    if (digits < 2) return;
    // The nearest decimal one digit shorter must not give the single back.
    char fewer[40];
    // The precision counts digits after the point and one stands before it, so digits - 2 prints
    // one digit fewer than the text has: 1.0002413 has 8, and a precision of 6 gives 1.000241e+00.
    std::snprintf(fewer, sizeof fewer, "%.*e", digits - 2, static_cast<double>(expected));
    EXPECT_NE(std::strtof(fewer, nullptr), expected) << what << ": " << text << " is not shortest";
}

TEST(RecordTrace, holdsEveryFieldWithSinglesInTheirShortestText) {
    auto st = std::make_unique<AnimationState>();
    PrimedCopy primed;
    primed.seen = true;
    primed.wormCount = 50;
    for (int i = 1; i <= 50; ++i) {
        // Values whose shortest decimal forms would not give the same single back at 6 digits.
        primed.worms.heading[i] = 0.1f * static_cast<float>(i) + 1e-7f;
        primed.worms.wavePhase[i] = 5.99999952f;
        primed.worms.anchorX[i] = 20.0f + 579.99994f * static_cast<float>(i) / 50.0f;
        // Texts the library alone writes longer: 100.02392999999999, 1.0002413000000001.
        primed.worms.anchorY[i] = i % 2 ? 439.999969f : 100.02393f;
        primed.worms.turnSign[i] = i % 2 ? 1.0f : -1.0f;
        primed.worms.colour[i] = static_cast<float>(3 + i % 4);
    }
    primed.turnAngle = 1.0002413f;
    primed.waveClock = 15.0000048f;
    for (std::size_t b = 0; b < st->figureSprite.size(); ++b)
        st->figureSprite[b] = static_cast<std::uint8_t>(b * 37 + 11);
    st->crawlFrames = 321;
    st->polledKey = std::string{'\0', static_cast<char>(133)}; // f11
    st->fallSweeps = 77;
    st->landedCount = 50;
    st->fallSpeed = 1.57f;
    st->riseX = 300.5f; // placed at 300: ties to even
    st->placements = 391;
    // The single 0.2 is widened before the division, so its rounding stays in the result:
    // 0.010989011152760013, where a double 0.2 would give about 0.010989010989.
    const double toneSeconds = double(0.2f) / 18.2;
    const std::vector<ToneCall> tones{{100, toneSeconds}};
    const RunResult result{0, EndReason::cleared, {}};

    const std::string text = traceJson(43210.57f, primed, *st, tones, result);
    for (char c : text)
        ASSERT_TRUE((c >= 0x20 && c < 0x7f) || c == '\n') << int(c); // plain ASCII
    const Json trace = Json::parse(text);
    const NumberTexts numbers = numberTexts(text);
    // Fetches the text of a number that must occur once in the document. An absent key fails the
    // check and gives an empty text instead of a read past the map's end.
    auto only = [&numbers](const std::string& key) {
        const auto found = numbers.byKey.find(key);
        EXPECT_TRUE(found != numbers.byKey.end() && found->second.size() == 1) << key;
        return found == numbers.byKey.end() ? std::string() : found->second.front();
    };
    const std::vector<std::string> fields{
        "timeOfDay",  "worms",      "turnAngle",   "waveClock", "figureSprite", "crawlFrames",
        "polledKey",  "fallSweeps", "landedCount", "fallSpeed", "riseX",        "risePlacedX",
        "placements", "tones",      "status",      "end",       "detail"};
    std::vector<std::string> keys;
    for (const auto& item : trace.items())
        keys.push_back(item.key());
    // Both lists are sorted, so the check is on which fields there are and not on their order; a
    // surplus field fails as much as a lost one.
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> sortedFields = fields;
    std::sort(sortedFields.begin(), sortedFields.end());
    EXPECT_EQ(keys, sortedFields);

    expectShortestSingle(only("timeOfDay"), 43210.57f, "timeOfDay");
    expectShortestSingle(only("turnAngle"), 1.0002413f, "turnAngle");
    expectShortestSingle(only("waveClock"), 15.0000048f, "waveClock");
    EXPECT_EQ(only("fallSpeed"), "1.57"); // not 1.5700000524520874
    EXPECT_EQ(only("riseX"), "300.5");
    EXPECT_EQ(trace["riseX"].get<double>(), 300.5);
    EXPECT_EQ(trace["risePlacedX"], 300);
    EXPECT_EQ(trace["crawlFrames"], 321);
    // Scan code 133 is written as the character U+0085 and comes back as two UTF-8 bytes. With the
    // leading zero that makes 3, given as a length because the zero would otherwise end the
    // literal.
    EXPECT_EQ(trace["polledKey"].get<std::string>(), std::string("\0\u0085", 3));
    EXPECT_EQ(trace["fallSweeps"], 77);
    EXPECT_EQ(trace["landedCount"], 50);
    EXPECT_EQ(trace["placements"], 391);
    EXPECT_EQ(trace["status"], 0);
    EXPECT_EQ(trace["end"], "cleared");
    EXPECT_EQ(trace["detail"], "");
    // A double stays a double, to its last bit.
    EXPECT_EQ(trace["tones"],
              Json::parse(R"([{"frequency": 100, "seconds": )" + Json(toneSeconds).dump() + "}]"));
    EXPECT_EQ(trace["tones"][0]["seconds"].get<double>(), toneSeconds);
    EXPECT_EQ(only("seconds"), "0.010989011152760013");

    const Json& worms = trace["worms"];
    ASSERT_EQ(worms.size(), 50u);
    const WormTable& w = primed.worms;
    for (int i = 1; i <= 50; ++i) {
        const Json& row = worms[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(row["worm"], i);
        EXPECT_EQ(row.size(), 7u);
        const std::pair<const char*, float> values[] = {
            {"heading", w.heading[i]}, {"wavePhase", w.wavePhase[i]}, {"anchorX", w.anchorX[i]},
            {"anchorY", w.anchorY[i]}, {"turnSign", w.turnSign[i]},   {"colour", w.colour[i]}};
        for (const auto& [name, value] : values) {
            const std::vector<std::string>& texts = numbers.byKey.at(name);
            ASSERT_EQ(texts.size(), 50u) << name;
            expectShortestSingle(texts[static_cast<std::size_t>(i - 1)], value,
                                 std::to_string(i) + " " + name);
        }
    }

    const std::string hex = trace["figureSprite"];
    // Two hex digits a byte, so byte b is at 2 * b. The size is settled first because substr
    // throws when it starts past the end.
    ASSERT_EQ(hex.size(), 2 * figureSpriteBytes);
    for (std::size_t b = 0; b < st->figureSprite.size(); ++b)
        EXPECT_EQ(std::stoi(hex.substr(2 * b, 2), nullptr, 16), st->figureSprite[b]) << b;
}

// The pass shortens by the value as a double, not as a single: 1.5700000524520874 is what the
// single 1.57 widens to, yet it stays, since a shorter text would give another double. Quoted text
// is left as it is, and an escaped quote must not be taken for its end. The 20-digit integer is
// more than a double holds exactly, so it must keep its own digits.
TEST(RecordTrace, realsAreWrittenAgainInTheirShortestTextAndNothingElseChanges) {
    const std::pair<const char*, const char*> cases[] = {
        {"[1.0007542000000001e-06, 1.0018396999999999e-06]", "[1.0007542e-06, 1.0018397e-06]"},
        {R"({"a": -1.1765965000000001e-38})", R"({"a": -1.1765965e-38})"},
        {"[2.0, -0.5, 390.2423]", "[2, -0.5, 390.2423]"},
        {"[1.5700000524520874, 0.010989011152760013]",
         "[1.5700000524520874, 0.010989011152760013]"},
        {"[100, -3, 0, 12345678901234567890]", "[100, -3, 0, 12345678901234567890]"},
        {R"(["1.0007542000000001e-06", "a\"2.0\\", "\u0000"])",
         R"(["1.0007542000000001e-06", "a\"2.0\\", "\u0000"])"},
        {R"({"2.50": 2.50, "x": null, "y": true})", R"({"2.50": 2.5, "x": null, "y": true})"},
    };
    for (const auto& [dumped, written] : cases)
        EXPECT_EQ(withShortestReals(dumped), written) << dumped;
}

TEST(RecordTrace, anEarlyEndLeavesTheTableNullAndNamesTheCause) {
    auto st = std::make_unique<AnimationState>();
    // A PrimedCopy as constructed stands for a run that ended before the table was seen. The
    // quotes in the detail must be escaped for the JSON to parse.
    const Json trace = Json::parse(traceJson(
        0.0f, PrimedCopy{}, *st, {}, {1, EndReason::failure, "Illegal function call in \"x\""}));
    EXPECT_TRUE(trace["worms"].is_null());
    EXPECT_TRUE(trace["turnAngle"].is_null());
    EXPECT_TRUE(trace["waveClock"].is_null());
    EXPECT_EQ(trace["tones"], Json::array());
    EXPECT_EQ(trace["status"], 1);
    EXPECT_EQ(trace["end"], "failure");
    EXPECT_EQ(trace["detail"], "Illegal function call in \"x\"");
}

// Reads a little-endian number by starting at its last, highest byte: 80 BB 00 00 becomes BB80
// hex, 48000. Up to 4 bytes fit the result, and the caller settles the size of b first.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | b[at + k];
    return v;
}

TEST(RecordWav, isA48kHzMonoPcmFileOfTheToneSamples) {
    const std::vector<ToneCall> tones{{100, double(0.2f) / clockTicksPerSecond}};
    const std::vector<std::int16_t> samples = toneSamples(tones, wavSampleRate);
    // 0.010989 s at 48000 samples a second is 527.47 samples; the margin allows rounding either
    // way.
    EXPECT_NEAR(static_cast<double>(samples.size()), 527.0, 1.0);
    EXPECT_EQ(samples, squareWave(100, double(0.2f) / clockTicksPerSecond, wavSampleRate));

    const std::vector<std::uint8_t> bytes = wavBytes(samples, wavSampleRate);
    ASSERT_EQ(bytes.size(), 44 + 2 * samples.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out the tag and the size field itself, 8 bytes.
    EXPECT_EQ(le(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le(bytes, 20, 2), 1u);     // PCM
    EXPECT_EQ(le(bytes, 22, 2), 1u);     // mono
    EXPECT_EQ(le(bytes, 24, 4), 48000u); // samples per second
    EXPECT_EQ(le(bytes, 28, 4), 96000u); // bytes per second
    EXPECT_EQ(le(bytes, 34, 2), 16u);    // bits per sample
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(le(bytes, 40, 4), 2 * samples.size());
    // The cast brings the sign back: FFFF hex is read as 65535 and becomes -1.
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(static_cast<std::int16_t>(le(bytes, 44 + 2 * i, 2)), samples[i]) << i;

    const std::string path = scratch("wav") + "/tone.wav";
    ASSERT_EQ(writeFile(path, bytes), "");
    std::ifstream in(path, std::ios::binary);
    // This iterator takes raw characters, so bytes that look like blanks are not skipped as they
    // would be with >>.
    const std::vector<std::uint8_t> back{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(back, bytes);
}

TEST(RecordFiles, snapshotNamesAndTheOutDirectory) {
    EXPECT_EQ(snapshotFileName({Phase::crawl, 120}), "crawl-120");
    EXPECT_EQ(snapshotFileName({Phase::cleared, 0}), "end");
    // Neither a nor b exists yet, so the first call has to make both levels.
    const std::string dir = scratch("dirs") + "/a/b";
    EXPECT_EQ(makeDirectory(dir), "");
    EXPECT_EQ(makeDirectory(dir), ""); // already there is fine
    ASSERT_EQ(writeFile(dir + "/plain", std::string_view("x")), "");
    EXPECT_NE(makeDirectory(dir + "/plain"), "");
}

} // namespace
} // namespace wormfall
