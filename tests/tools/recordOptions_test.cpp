/*
 * Checks how the recorder turns its command line into options, from single key names up to whole
 * argument lists. keyFromName is compared with the texts expected for PC keys. parseOptions is run
 * on arguments it must accept, where the filled options are looked at field by field, and on ones
 * it must refuse. Refusals go through complaint, which yields the message text: one test looks at
 * its opening words, another at its full wording.
 */
#include "tools/record/keyNames.h"
#include "tools/record/options.h"

#include <gtest/gtest.h>

namespace wormfall {
namespace {

// The braces list the characters, so the zero is kept as the first of two instead of ending the
// string. ext(72) is the bytes 00 48, and a code above 127 such as 133 becomes the byte 85 hex.
std::string ext(int code) {
    return std::string{'\0', static_cast<char>(code)};
}

// Longer names match in either case, as Up, F12 and CTRL-C show, while a single character stands
// for itself, so a and A stay apart. The codes do not run on evenly: f10 is 68 but f11 is 133, and
// alt-0 comes after alt-9, at 129.
TEST(RecordKeyNames, namesGiveThePcKeyTexts) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"?", "?"},         {"a", "a"},          {"A", "A"},          {"=", "="},
        {" ", " "},         {"up", ext(72)},     {"down", ext(80)},   {"left", ext(75)},
        {"right", ext(77)}, {"home", ext(71)},   {"end", ext(79)},    {"pgup", ext(73)},
        {"pgdn", ext(81)},  {"ins", ext(82)},    {"del", ext(83)},    {"f1", ext(59)},
        {"f9", ext(67)},    {"f10", ext(68)},    {"f11", ext(133)},   {"f12", ext(134)},
        {"esc", "\x1b"},    {"enter", "\r"},     {"tab", "\t"},       {"backspace", "\b"},
        {"ctrl-a", "\x01"}, {"ctrl-z", "\x1a"},  {"alt-q", ext(16)},  {"alt-p", ext(25)},
        {"alt-a", ext(30)}, {"alt-l", ext(38)},  {"alt-z", ext(44)},  {"alt-x", ext(45)},
        {"alt-m", ext(50)}, {"alt-1", ext(120)}, {"alt-9", ext(128)}, {"alt-0", ext(129)},
        {"Up", ext(72)},    {"F12", ext(134)},   {"CTRL-C", "\x03"},
    };
    for (const auto& c : cases) {
        const auto key = keyFromName(c.name);
        // Stops the test here if the name is unknown, since the next lines dereference key.
        ASSERT_TRUE(key) << c.name;
        EXPECT_EQ(key->text, c.text) << c.name;
        EXPECT_FALSE(key->isBreak) << c.name;
    }
    const auto brk = keyFromName("break");
    ASSERT_TRUE(brk);
    EXPECT_TRUE(brk->isBreak);
    // f0 and f13 lie just outside f1 to f12, and upp shows that a known name followed by more is
    // refused. The last entry is one accented letter in UTF-8, but two bytes, so it does not count
    // as a single character.
    for (const char* bad : {"", "f0", "f13", "ctrl-1", "alt-", "alt-ab", "upp", "\x01", "\xc3\xa9"})
        EXPECT_FALSE(keyFromName(bad)) << bad;
}

// What parsing args found to complain about; empty when they are fine.
std::string complaint(const std::vector<std::string>& args) {
    const ParsedOptions p = parseOptions(args);
    // The text must be filled exactly when the outcome is malformed. Help and version fill it too,
    // with another outcome, so arguments that ask for those would fail this check.
    EXPECT_NE(p.line.outcome == CommandLineOutcome::malformed, p.line.text.empty());
    return p.line.outcome == CommandLineOutcome::malformed ? p.line.text : "";
}

TEST(RecordOptions, goodArgumentsAreTakenInOrder) {
    // Both spellings, a separate value and one after an equals sign, are mixed here. In
    // --key=crawl:1== the first sign ends the option's name, the second ends the moment and the
    // third is the key itself.
    const ParsedOptions p = parseOptions(
        {"--time-of-day", "43210.57",    "--key",  "crawl:12=?",   "--key",           "wait=x",
         "--key",         "rise:391=up", "--key",  "fall:2=break", "--key=crawl:1==", "--snap",
         "crawl:120",     "--snap",      "credit", "--snap",       "figure",          "--snap",
         "hop",           "--snap",      "fall:3", "--snap",       "rise:1",          "--snap=end",
         "--out",         "dir",         "--wav",  "t.wav",        "--max-frames",    "0500"});
    ASSERT_EQ(p.line.outcome, CommandLineOutcome::run) << p.line.text;
    const RecordOptions& o = p.options;
    ASSERT_TRUE(o.timeOfDay);
    EXPECT_DOUBLE_EQ(*o.timeOfDay, 43210.57);
    ASSERT_EQ(o.keys.size(), 5u);
    EXPECT_EQ(o.keys[0].moment, (Moment{Phase::crawl, 12}));
    EXPECT_EQ(o.keys[0].text, "?");
    EXPECT_TRUE(o.keys[1].atWait);
    EXPECT_EQ(o.keys[1].text, "x");
    // 391 is the last rise step that is accepted; 392 is among the refused values below.
    EXPECT_EQ(o.keys[2].moment, (Moment{Phase::rise, 391}));
    EXPECT_EQ(o.keys[2].text, ext(72));
    EXPECT_EQ(o.keys[3].moment, (Moment{Phase::fall, 2}));
    EXPECT_TRUE(o.keys[3].isBreak);
    EXPECT_EQ(o.keys[4].text, "=");
    // Moments given without a number carry 0, and end is the cleared phase.
    const std::vector<Moment> snaps{{Phase::crawl, 120}, {Phase::credit, 0}, {Phase::figure, 0},
                                    {Phase::hop, 0},     {Phase::fall, 3},   {Phase::rise, 1},
                                    {Phase::cleared, 0}};
    EXPECT_EQ(o.snaps, snaps);
    EXPECT_EQ(o.outDir, "dir");
    EXPECT_EQ(o.wavFile, "t.wav");
    EXPECT_EQ(o.maxFrames, 500); // a leading zero is still a decimal
    // The argument is also kept as typed, without the option's name.
    EXPECT_EQ(o.keysGiven[4], "crawl:1==");

    const ParsedOptions defaults = parseOptions({});
    EXPECT_EQ(defaults.line.outcome, CommandLineOutcome::run);
    EXPECT_FALSE(defaults.options.timeOfDay); // the clock
    EXPECT_EQ(defaults.options.maxFrames, 100000);
    // The last of an option given twice counts, as it always did.
    EXPECT_EQ(*parseOptions({"--time-of-day", "1", "--time-of-day=2"}).options.timeOfDay, 2.0);
    // Help wins over a fault elsewhere: --snap end without --out would be refused on its own.
    const ParsedOptions help = parseOptions({"--snap", "end", "--help"});
    EXPECT_EQ(help.line.outcome, CommandLineOutcome::help);
    for (const char* option : {"--time-of-day", "--key", "--snap", "--out", "--wav", "--gif",
                               "--gif-until", "--max-frames", "--help", "--version"})
        EXPECT_NE(help.line.text.find(option), std::string::npos) << option;
    const ParsedOptions version = parseOptions({"--version"});
    EXPECT_EQ(version.line.outcome, CommandLineOutcome::version);
    EXPECT_EQ(version.line.text, std::string("wormfall-record ") + WORMFALL_VERSION + "\n");
}

TEST(RecordOptions, malformedArgumentsAreRefusedNamingTheOption) {
    // Many of the values sit just past a limit or have a form that strtod would take. 86400 is the
    // first second past a day and 2000000001 is one above the largest count, while 0x10, nan, inf,
    // 1e3 and a leading blank are all fine for strtod and must still be refused.
    const struct {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"--time-of-day", "noon"}, "--time-of-day"},
        {{"--time-of-day", "-1"}, "--time-of-day"},
        {{"--time-of-day", "86400"}, "--time-of-day"},
        {{"--time-of-day", "nan"}, "--time-of-day"},
        {{"--time-of-day", "inf"}, "--time-of-day"},
        {{"--time-of-day", "0x10"}, "--time-of-day"},
        {{"--time-of-day", " 12"}, "--time-of-day"},
        {{"--time-of-day", "12 "}, "--time-of-day"},
        {{"--time-of-day", "+12"}, "--time-of-day"},
        {{"--time-of-day", "1e3"}, "--time-of-day"},
        {{"--time-of-day", "1.2.3"}, "--time-of-day"},
        {{"--time-of-day", "."}, "--time-of-day"},
        {{"--time-of-day"}, "--time-of-day"},
        {{"--key", "crawl:5"}, "--key"},
        {{"--key", "crawl:0=a"}, "--key"},
        {{"--key", "crawl:-2=a"}, "--key"},
        {{"--key", "crawl:x=a"}, "--key"},
        {{"--key", "crawl:0x10=a"}, "--key"},
        {{"--key", "crawl: 1=a"}, "--key"},
        {{"--key", "crawl:+1=a"}, "--key"},
        {{"--key", "crawl:2000000001=a"}, "--key"},
        {{"--key", "crawl:=a"}, "--key"},
        {{"--key", "credit=a"}, "--key"},
        {{"--key", "end=a"}, "--key"},
        {{"--key", "rise:392=a"}, "--key"},
        {{"--key", "crawl:3=ab"}, "--key"},
        {{"--key", "crawl:3="}, "--key"},
        {{"--key", "waiting=a"}, "--key"},
        {{"--snap", "primed"}, "--snap"},
        {{"--snap", "crawl"}, "--snap"},
        {{"--snap", "crawl:1x", "--out", "d"}, "--snap"},
        {{"--snap", "end"}, "--snap"}, // nowhere to write it
        {{"--out", ""}, "--out"},
        {{"--out", "--snap", "end"}, "--out"},
        {{"--wav"}, "--wav"},
        {{"--max-frames", "0"}, "--max-frames"},
        {{"--max-frames", "12k"}, "--max-frames"},
        {{"--max-frames", "99999999999"}, "--max-frames"},
        {{"--max-frames", "2000000001"}, "--max-frames"},
        {{"--max-frames", "0x10"}, "--max-frames"},
        {{"--max-frames", " 12"}, "--max-frames"},
        {{"--max-frames", "inf"}, "--max-frames"},
        {{"--max-frames=-3"}, "--max-frames"},
        {{"--key", "a", "b"}, "--key"},
        {{"--frames", "3"}, "--frames"},
        {{"extra"}, "extra"},
    };
    for (const auto& c : cases) {
        const std::string text = complaint(c.args);
        // Found at 0 means that the message opens with the name of the option at fault. The next
        // check keeps it to one line.
        EXPECT_EQ(text.find(c.named), 0u) << c.args[0] << ": " << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
}

TEST(RecordOptions, aRefusalSaysWhatIsWantedAndCutsTheValue) {
    const std::string count = "from 1 to 2000000000";
    // Long input is cut but its full length is told: 100008 is the 8 characters of crawl:1= plus
    // 100000 times k, and the option of 5000 dashes is shown by its first 40. A newline in a value
    // is printed as \x0a, which keeps the message on one line.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--max-frames", "0"}, "--max-frames: malformed value '0' (a whole number " + count + ")"},
        {{"--key", "crawl:0=a"},
         "--key: malformed value 'crawl:0=a' (N of crawl:N is a whole number " + count + ")"},
        {{"--snap", "fall:x"},
         "--snap: malformed value 'fall:x' (N of fall:N is a whole number " + count + ")"},
        {{"--key", "rise:392=a"},
         "--key: malformed value 'rise:392=a' (N of rise:N is a whole number from 1 to 391)"},
        {{"--key", "crawl:1=\n"},
         "--key: malformed value 'crawl:1=\\x0a' (KEY is one character or a key name; see --help)"},
        {{"--key", "crawl:1=" + std::string(100000, 'k')},
         "--key: malformed value 'crawl:1=kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk'... (100008 characters) "
         "(KEY is one character or a key name; see --help)"},
        {{std::string(5000, '-')},
         std::string(40, '-') + "... (5000 characters): unknown option "
                                "(see --help)"},
        {{"--out", "--snap", "end"}, "--out: a value is missing ('--snap' is taken for an option)"},
        {{"--snap", "end"}, "--snap: needs --out DIR to write to"},
        // Each value of an option given twice is checked, though only the last counts.
        {{"--max-frames", "0x10", "--max-frames", "5"},
         "--max-frames: malformed value '0x10' (a whole number " + count + ")"},
        {{"--version=0"}, "--version: malformed value '0' (the option takes no value; see --help)"},
    };
    for (const auto& [args, message] : cases)
        EXPECT_EQ(complaint(args), message) << args[0];
}

} // namespace
} // namespace wormfall
