// The program's command line: what each option sets, the help and the version, and one line
// naming what is wrong for everything else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace wormfall {
namespace {

// Feeds argument lists, given without the program's name, to parseProgramOptions and compares the
// parts of the one object it returns: line holds the outcome and any text, desktop how and where
// the window is shown, saver the unattended play. The accepted lists come first, then help and
// version, then the refusals. Nothing is shared between the tests, so a new option needs a row
// among the accepted lists, its name among the help fragments, and rows for its malformed forms.
TEST(ProgramOptions, optionsSetHowTheWindowIsShown) {
    struct Case {
        std::vector<std::string> args;
        bool fullscreen;
        // 0 stands for no --scale given. It cannot be mistaken for a typed value, because a typed
        // 0 is refused as malformed.
        int scale;
    };
    const Case cases[] = {
        {{}, false, 0}, // the scale that fits the desktop
        {{"--fullscreen"}, true, 0},
        {{"--scale", "3"}, false, 3},
        {{"--scale=1"}, false, 1},
        {{"--scale", "16", "--fullscreen"}, true, 16},
        {{"--scale", "2", "--scale=5"}, false, 5}, // the last one counts
        {{"--scale", "010"}, false, 10},           // decimal, as the recorder reads it: never octal
    };
    for (const Case& c : cases) {
        const ProgramOptions p = parseProgramOptions(c.args);
        // args[0] does not exist for the empty list, so that row needs a label of its own. Rows
        // that begin with the same option share a label, and the expected value in the failure
        // message tells them apart.
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        // A refused line stops the test here and prints the parser's complaint, since the settings
        // compared below mean something only for a line that was accepted.
        ASSERT_EQ(p.line.outcome, CommandLineOutcome::run) << shown << ": " << p.line.text;
        EXPECT_EQ(p.desktop.fullscreen, c.fullscreen) << shown;
        EXPECT_EQ(p.desktop.scale, c.scale) << shown;
        EXPECT_TRUE(p.desktop.icon.pixels.empty()) << "the options set no icon";
    }
}

// The three ways to play as a saver differ in what they switch: --root and --window-id choose
// another target window, while --saver keeps the program's own window and lets keys quit. All
// three silence the sound unless --sound asks for it.
TEST(ProgramOptions, saverOptionsSayWhereAndHowToPlayAsASaver) {
    struct Case {
        std::vector<std::string> args;
        TargetWindow target;
        // Stays 0 unless --window-id is given, and a typed 0 is refused, so 0 can only mean that
        // no window was named. The decimal and the hex row name the same window: 0x400009 is 4 *
        // 1048576 + 9 = 4194313.
        unsigned long windowId;
        bool keysQuit, sound;
        // 30 is the default. The largest value accepted, 35791394, is the last whose frames fit a
        // 32-bit int at 60 a second: 35791394 * 60 = 2147483640, while one second more would give
        // 2147483700, past 2147483647.
        int crawlSeconds;
    };
    const Case cases[] = {
        {{}, TargetWindow::own, 0, false, true, 30}, // no saver: keys and sound as ever
        {{"--root"}, TargetWindow::root, 0, false, false, 30},
        {{"--window-id", "4194313"}, TargetWindow::byId, 4194313, false, false, 30},
        {{"--window-id=0x400009"}, TargetWindow::byId, 0x400009, false, false, 30},
        {{"--saver"}, TargetWindow::own, 0, true, false, 30},
        {{"--saver", "--sound", "--crawl-seconds", "2"}, TargetWindow::own, 0, true, true, 2},
        {{"--root", "--crawl-seconds=010"}, TargetWindow::root, 0, false, false, 10},
        {{"--root", "--crawl-seconds", "35791394"}, TargetWindow::root, 0, false, false, 35791394},
        {{"--window-id", "5", "--window-id", "0x7"}, TargetWindow::byId, 7, false, false, 30},
    };
    for (const Case& c : cases) {
        const ProgramOptions p = parseProgramOptions(c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        ASSERT_EQ(p.line.outcome, CommandLineOutcome::run) << shown << ": " << p.line.text;
        // Holds because every non-empty row here names a saver option. A row with window options
        // alone belongs in the test above, as it would fail this check.
        EXPECT_EQ(p.saver.saving(), !c.args.empty()) << shown;
        EXPECT_EQ(p.desktop.target, c.target) << shown;
        EXPECT_EQ(p.desktop.windowId, c.windowId) << shown;
        EXPECT_EQ(p.desktop.keysQuit, c.keysQuit) << shown;
        EXPECT_EQ(p.desktop.sound, c.sound) << shown;
        EXPECT_EQ(p.saver.crawlSeconds, c.crawlSeconds) << shown;
    }
}

TEST(ProgramOptions, helpAndVersionGoToStandardOutput) {
    // --help decides the outcome even after a valid option, so the scale before it does not turn
    // this into a run.
    const ProgramOptions help = parseProgramOptions({"--scale", "2", "--help"});
    EXPECT_EQ(help.line.outcome, CommandLineOutcome::help);
    // Only fragments are looked for, so the help can be reworded around them. The one with a line
    // break inside also fixes where that sentence wraps.
    for (const char* option :
         {"--help", "--version", "--fullscreen", "--scale N", "Alt+Enter", "Exit status", "--root",
          "--window-id ID", "--saver", "--crawl-seconds S", "--sound", "XSCREENSAVER_WINDOW",
          "S from 1 to 35791394", "; ? ends it by showing the credit", "title bar may be off",
          "every value given must be\nwell-formed", "Flags take no value"})
        EXPECT_NE(help.line.text.find(option), std::string::npos) << option;
    EXPECT_EQ(help.line.text.find("..."), std::string::npos) << "an option shown as repeatable";
    const ProgramOptions version = parseProgramOptions({"--version"});
    EXPECT_EQ(version.line.outcome, CommandLineOutcome::version);
    // Compared whole, with its closing line break. The number is taken from WORMFALL_VERSION, so a
    // new version needs no edit here.
    EXPECT_EQ(version.line.text, std::string("wormfall ") + WORMFALL_VERSION + "\n");
}

// Each complaint is one line that starts with what is wrong and points to --help.
TEST(ProgramOptions, malformedArgumentsAreRefusedInOneLine) {
    const std::string scale = "--scale: malformed value ";
    // The bounds are tested from both sides: 0 and 17 are refused with this text, while 1 and 16
    // are accepted in the first test.
    const std::string range = " (a whole number from 1 to 16; see --help)";
    const std::string window = "--window-id: malformed value ";
    const std::string windowIds = " (an X window id, decimal or 0x and hex digits; see --help)";
    const std::string crawl = "--crawl-seconds: malformed value ";
    const std::string seconds = " (a whole number of seconds from 1 to 35791394; see --help)";
    // Begins with the closing quote because the rows write the opening quote and the value
    // themselves: 'maybe followed by this gives 'maybe'. For --help= the value is empty and the
    // message shows two quotes side by side.
    const std::string noValue = "' (the option takes no value; see --help)";
    // Where an option is repeated, the bad value comes first and a good one last. The last value
    // would win in an accepted line, so these rows show that a later good value does not hide an
    // earlier bad one.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"foo"}, "foo: not an option (see --help)"},
        {{"--scale", "2", "foo"}, "foo: not an option (see --help)"},
        {{"--bogus"}, "--bogus: unknown option (see --help)"},
        {{"-h"}, "-h: unknown option (see --help)"},
        {{"--scale", "0"}, scale + "'0'" + range},
        {{"--scale", "17"}, scale + "'17'" + range},
        {{"--scale", "0x10"}, scale + "'0x10'" + range},
        {{"--scale", " 12"}, scale + "' 12'" + range},
        {{"--scale", "2 "}, scale + "'2 '" + range},
        {{"--scale", "+5"}, scale + "'+5'" + range},
        {{"--scale=-1"}, scale + "'-1'" + range},
        {{"--scale", "inf"}, scale + "'inf'" + range},
        {{"--scale", "2.0"}, scale + "'2.0'" + range},
        {{"--scale", "99999999999999999999"}, scale + "'99999999999999999999'" + range},
        {{"--scale", "0", "--scale", "2"}, scale + "'0'" + range}, // every value is checked
        {{"--scale"}, "--scale: 1 required N missing (see --help)"},
        {{"--fullscreen=maybe"}, "--fullscreen: malformed value 'maybe" + noValue},
        // A flag takes no value: none turns it off.
        {{"--fullscreen=false"}, "--fullscreen: malformed value 'false" + noValue},
        {{"--root=0"}, "--root: malformed value '0" + noValue},
        {{"--saver=false"}, "--saver: malformed value 'false" + noValue},
        {{"--saver", "--sound=yes"}, "--sound: malformed value 'yes" + noValue},
        {{"--help="}, "--help: malformed value '" + noValue},
        {{"--window-id", "zz", "--window-id", "5"}, window + "'zz'" + windowIds},
        {{"--saver", "--crawl-seconds", "5", "--crawl-seconds", "x"}, crawl + "'x'" + seconds},
        {{"--window-id", "0x"}, window + "'0x'" + windowIds},
        {{"--window-id", "-5"}, window + "'-5'" + windowIds},
        {{"--window-id", "0"}, window + "'0'" + windowIds},
        {{"--saver", "--crawl-seconds", "0"}, crawl + "'0'" + seconds},
        {{"--saver", "--crawl-seconds", "1.5"}, crawl + "'1.5'" + seconds},
        {{"--saver", "--crawl-seconds", "35791395"}, crawl + "'35791395'" + seconds},
        {{"--crawl-seconds", "3"},
         "--crawl-seconds: needs --root, --window-id or --saver (see --help)"},
        {{"--sound"}, "--sound: needs --root, --window-id or --saver (see --help)"},
        {{"--root", "--window-id", "5"}, "--root excludes --window-id (see --help)"},
        {{"--saver", "--root"}, "--root excludes --saver (see --help)"},
        {{"--root", "--fullscreen"}, "--fullscreen excludes --root (see --help)"},
        {{"--window-id", "5", "--scale", "2"}, "--scale excludes --window-id (see --help)"},
    };
    for (const auto& [args, message] : cases) {
        const ProgramOptions p = parseProgramOptions(args);
        EXPECT_EQ(p.line.outcome, CommandLineOutcome::malformed) << args[0];
        // The message is compared whole and has no line break at its end, unlike the version text.
        EXPECT_EQ(p.line.text, message) << args[0];
    }
}

} // namespace
} // namespace wormfall
