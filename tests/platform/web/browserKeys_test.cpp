/*
 * Checks how browser key events turn into PC keys. One table passes code strings to pcKeyOfCode;
 * the other sends whole events through applyBrowserKey into a new Input and compares what takeKey
 * then hands out, along with the break flag.
 */
#include "platform/web/browserKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/extendedKey.h"

namespace wormfall {
namespace {

using K = PcKey;

TEST(BrowserKeys, CodesNameTheKeysPlace) {
    // The last rows are near misses: F0, F01, KeyAB and Digit10 would slip through a match on the
    // prefix or on the parsed number alone, and Keya through one that ignores case.
    const struct {
        const char* code;
        PcKey key;
    } cases[] = {
        {"KeyA", K::a},
        {"KeyZ", K::z},
        {"Digit1", K::digit1},
        {"Digit9", K::digit9},
        {"Digit0", K::digit0},
        {"Numpad1", K::keypad1},
        {"Numpad0", K::keypad0},
        {"F1", K::f1},
        {"F10", K::f10},
        {"F12", K::f12},
        {"ArrowUp", K::up},
        {"PageDown", K::pageDown},
        {"Delete", K::deleteKey},
        {"Enter", K::enter},
        {"NumpadEnter", K::keypadEnter},
        {"Pause", K::pause},
        {"Escape", K::escape},
        {"NumpadDecimal", K::keypadPeriod},
        // No rule of their own, or no key at all.
        {"ShiftLeft", K::other},
        {"Space", K::other},
        {"Slash", K::other},
        {"F13", K::other},
        {"F0", K::other},
        {"F01", K::other},
        {"Keya", K::other},
        {"KeyAB", K::other},
        {"Digit10", K::other},
        {"", K::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pcKeyOfCode(c.code), c.key) << c.code;
}

// Starts from an empty Input for each event, so nothing carries over between cases. Draining ends
// at the first empty string, which stands for no key left.
std::vector<std::string> bufferAfter(const BrowserKey& event, bool& breakSeen) {
    Input input;
    breakSeen = applyBrowserKey(event, input);
    // The break is reported twice, as return value and in the Input, and the two must agree.
    EXPECT_EQ(breakSeen, input.breakPending);
    std::vector<std::string> keys;
    for (std::string key = takeKey(input.keys); !key.empty(); key = takeKey(input.keys))
        keys.push_back(key);
    return keys;
}

TEST(BrowserKeys, KeydownsGiveThePcKeys) {
    constexpr KeyModifiers none{};
    constexpr KeyModifiers ctrl{.ctrl = true};
    constexpr KeyModifiers alt{.alt = true};
    constexpr KeyModifiers numLock{.numLock = true};
    using Keys = std::vector<std::string>;
    // Text is expected in code page 437, so é arrives as the single byte 0x82. With Ctrl the code
    // decides and not the text: KeyA gives 1, A being the first letter, even where the layout
    // types a Cyrillic one.
    const struct {
        const char* what;
        BrowserKey event;
        Keys keys;
        // Defaults to false, so only the Ctrl+Pause row has to name it.
        bool breaks = false;
    } cases[] = {
        {"a typed letter", {"KeyA", "a", none}, {"a"}},
        {"a shifted digit types its text", {"Digit1", "!", none}, {"!"}},
        {"?", {"Slash", "?", none}, {"?"}},
        {"text in code page 437", {"KeyE", "\xC3\xA9", none}, {"\x82"}},
        {"AltGr's text (no left Alt)", {"KeyQ", "@", none}, {"@"}},
        {"a character the code page lacks", {"KeyE", "\xE2\x82\xAC", none}, {}},
        {"Enter", {"Enter", "", none}, {"\r"}},
        {"Up", {"ArrowUp", "", none}, {extended(72)}},
        {"F5", {"F5", "", none}, {extended(63)}},
        {"keypad 7, NumLock off: Home", {"Numpad7", "", none}, {extended(71)}},
        {"keypad 7, NumLock on: its digit", {"Numpad7", "7", numLock}, {"7"}},
        {"Ctrl+A: its control code and no text", {"KeyA", "a", ctrl}, {"\x01"}},
        {"Ctrl+Shift+A", {"KeyA", "A", ctrl}, {"\x01"}},
        {"Ctrl on a Cyrillic layout: the key's place", {"KeyA", "\xD1\x84", ctrl}, {"\x01"}},
        {"left Alt+Q: its scan code and no text", {"KeyQ", "q", alt}, {extended(16)}},
        {"left Alt+1", {"Digit1", "1", alt}, {extended(120)}},
        {"Shift alone", {"ShiftLeft", "", none}, {}},
        {"Ctrl+Pause: a break", {"Pause", "", ctrl}, {}, true},
        {"Pause alone", {"Pause", "", none}, {}},
    };
    for (const auto& c : cases) {
        bool breakSeen = false;
        EXPECT_EQ(bufferAfter(c.event, breakSeen), c.keys) << c.what;
        // A statement of its own, because bufferAfter must have filled breakSeen before it is
        // read.
        EXPECT_EQ(breakSeen, c.breaks) << c.what;
    }
}

} // namespace
} // namespace wormfall
