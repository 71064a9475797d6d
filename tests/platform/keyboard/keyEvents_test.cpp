/*
 * Checks how key presses and typed text become PC keys, and how those reach the program's input. A
 * backend sends a press first and then any text it typed, so the two translations have to share
 * the work: a key that types gives nothing on its press, and text is dropped while Alt is held
 * because the press has already given the key. The earlier tests look only at the translated
 * action. The later ones apply actions to an Input and read its requests and its key queue, where
 * order and the limit on waiting keys matter too.
 */
#include "platform/keyboard/keyEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/keyActions.h"

namespace wormfall {
namespace {

using K = PcKey;
using Kind = KeyActionKind;

constexpr KeyModifiers noneHeld{};
constexpr KeyModifiers ctrl{.ctrl = true};
constexpr KeyModifiers alt{.alt = true};
constexpr KeyModifiers numLock{.numLock = true};

// A letter of 0 means the layout gives this key none, so the translation has to go by the key's
// place. The arguments are in a different order from the fields of KeyPress, since most cases give
// no letter.
KeyPress press(PcKey key, KeyModifiers held = {}, char letter = 0) {
    return {key, letter, held};
}

// Codes above 127, such as 130, may turn negative in a signed char, but the byte is the same on
// both sides of the comparison.
std::vector<std::string> one(int code) {
    return {std::string(1, static_cast<char>(code))};
}

// An extended key is one string of two characters, a zero and the scan code: 72 gives "\0H".
std::vector<std::string> ext(int scanCode) {
    return {extended(scanCode)};
}

TEST(KeyEvents, EachPressRuleGivesThePcKey) {
    const struct {
        const char* name;
        KeyPress press;
        // Checked apart from the keys because a break and an ignored press both have an empty
        // list.
        Kind kind;
        std::vector<std::string> keys;
    } cases[] = {
        // Control characters, whatever is held.
        {"Enter", press(K::enter), Kind::keys, one(13)},
        {"keypad Enter", press(K::keypadEnter, numLock), Kind::keys, one(13)},
        {"Esc", press(K::escape), Kind::keys, one(27)},
        {"Backspace", press(K::backspace), Kind::keys, one(8)},
        {"Tab", press(K::tab), Kind::keys, one(9)},
        {"Ctrl+Enter is Enter", press(K::enter, ctrl), Kind::keys, one(13)},
        {"Alt+Esc is Esc", press(K::escape, alt), Kind::keys, one(27)},
        // Function and editing keys: a zero and the scan code, whatever is held.
        {"Up is \\0H", press(K::up), Kind::keys, {std::string("\0H", 2)}},
        {"F1", press(K::f1), Kind::keys, ext(59)},
        {"F10", press(K::f10), Kind::keys, ext(68)},
        {"F11", press(K::f11), Kind::keys, ext(133)},
        {"F12", press(K::f12), Kind::keys, ext(134)},
        {"Delete", press(K::deleteKey), Kind::keys, ext(83)},
        {"Alt+Up is Up", press(K::up, alt), Kind::keys, ext(72)},
        {"Ctrl+Home is Home", press(K::home, ctrl), Kind::keys, ext(71)},
        {"Home with NumLock on is Home", press(K::home, numLock), Kind::keys, ext(71)},
        // The keypad: editing keys with NumLock off, digits (as text) with it on.
        {"keypad 8, NumLock on", press(K::keypad8, numLock), Kind::none, {}},
        {"keypad point, NumLock on", press(K::keypadPeriod, numLock), Kind::none, {}},
        {"keypad 5 has no editing key", press(K::keypad5), Kind::none, {}},
        {"Alt+keypad 7, NumLock off", press(K::keypad7, alt), Kind::keys, ext(71)},
        {"Alt+keypad 7, NumLock on",
         press(K::keypad7, {.alt = true, .numLock = true}),
         Kind::none,
         {}},
        // Alt with a letter or digit: its place's scan code, before Ctrl.
        {"Alt+X", press(K::x, alt, 'x'), Kind::keys, ext(45)},
        {"Alt+0", press(K::digit0, alt), Kind::keys, ext(129)},
        {"Alt by place: the AZERTY A on the Q key", press(K::q, alt, 'a'), Kind::keys, ext(16)},
        {"Ctrl+Alt+X is Alt+X", press(K::x, {.ctrl = true, .alt = true}, 'x'), Kind::keys, ext(45)},
        {"Alt with another key", press(K::other, alt), Kind::none, {}},
        {"Alt+Pause", press(K::pause, alt), Kind::none, {}},
        // Ctrl with a letter: its control character.
        {"Ctrl+A", press(K::a, ctrl, 'a'), Kind::keys, one(1)},
        {"Ctrl+Z", press(K::z, ctrl, 'z'), Kind::keys, one(26)},
        {"the layout's letter wins: AZERTY A on the Q key", press(K::q, ctrl, 'a'), Kind::keys,
         one(1)},
        {"no letter on the layout: the key's place", press(K::c, ctrl), Kind::keys, one(3)},
        {"a layout's letter on a key of no letter", press(K::other, ctrl, 'm'), Kind::keys,
         one(13)},
        {"Ctrl+1", press(K::digit1, ctrl), Kind::none, {}},
        {"Ctrl with another key", press(K::other, ctrl), Kind::none, {}},
        // Break, before every other rule.
        {"Ctrl+Pause", press(K::pause, ctrl), Kind::breakKey, {}},
        {"Ctrl+ScrollLock", press(K::scrollLock, ctrl), Kind::breakKey, {}},
        {"Ctrl+Alt+Pause", press(K::pause, {.ctrl = true, .alt = true}), Kind::breakKey, {}},
        {"Pause alone", press(K::pause), Kind::none, {}},
        {"ScrollLock alone", press(K::scrollLock), Kind::none, {}},
        // Keys that type text, and keys of no rule, give nothing on their press.
        {"a letter", press(K::a, noneHeld, 'a'), Kind::none, {}},
        {"a digit", press(K::digit1), Kind::none, {}},
        {"another key", press(K::other, numLock), Kind::none, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyAction action = translateKeyPress(c.press);
        EXPECT_EQ(action.kind, c.kind);
        EXPECT_EQ(keysOf(action), c.keys);
    }
}

// The scan codes run along the keyboard's rows, as the keys stand.
TEST(KeyEvents, AltCodesRunAlongTheKeyboardsRows) {
    // Each row has the code of its leftmost key and the others count up from it: 0 stands at index
    // 9 of the first row, so 120 + 9 = 129, and x at index 1 of the last, so 44 + 1 = 45.
    const std::pair<std::string_view, int> rows[] = {
        {"1234567890", 120}, {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
    for (const auto& [row, first] : rows)
        for (std::size_t at = 0; at < row.size(); ++at) {
            const std::string name(1, row[at]);
            SCOPED_TRACE(name);
            // No letter is passed, so the code can come only from the key's place.
            const KeyAction action = translateKeyPress(press(pcKeyNamed(name), alt));
            EXPECT_EQ(keysOf(action), ext(first + static_cast<int>(at)));
        }
}

TEST(KeyEvents, KeypadKeysWithoutNumLockAreTheEditingKeysPrintedOnThem) {
    const std::pair<PcKey, PcKey> printed[] = {
        {K::keypad7, K::home},          {K::keypad8, K::up},       {K::keypad9, K::pageUp},
        {K::keypad4, K::left},          {K::keypad6, K::right},    {K::keypad1, K::end},
        {K::keypad2, K::down},          {K::keypad3, K::pageDown}, {K::keypad0, K::insert},
        {K::keypadPeriod, K::deleteKey}};
    for (const auto& [keypad, editing] : printed) {
        SCOPED_TRACE(static_cast<int>(keypad));
        const KeyAction action = translateKeyPress(press(keypad));
        // Needed beside the comparison below, which would also hold if both keys gave nothing.
        EXPECT_EQ(action.kind, Kind::keys);
        EXPECT_EQ(keysOf(action), keysOf(translateKeyPress(press(editing))));
    }
}

TEST(KeyEvents, TextBecomesCodePage437Keys) {
    const struct {
        const char* name;
        // A hex escape takes in every hex digit that follows it, so the literals with b or c after
        // one are split in two. Joined, "\xAC" and "b" would be read as a single, longer escape.
        std::string_view text;
        KeyModifiers held;
        std::vector<std::string> keys;
    } cases[] = {
        {"?", "?", noneHeld, one('?')},
        {"e acute is 130", "\xC3\xA9", noneHeld, one(130)},
        {"sharp s is 225", "\xC3\x9F", noneHeld, one(225)},
        {"one half is 171", "\xC2\xBD", noneHeld, one(171)},
        {"several characters, one key each",
         "a\xC3\xA9?",
         noneHeld,
         {"a", std::string(1, static_cast<char>(130)), "?"}},
        {"the euro sign is not in the code page", "\xE2\x82\xAC", noneHeld, {}},
        {"a missing character is dropped, not split",
         "\xE2\x82\xAC"
         "b",
         noneHeld, one('b')},
        {"malformed bytes are dropped",
         "\xFF"
         "c\xC3",
         noneHeld, one('c')},
        {"a control character typed is no key", "\t", noneHeld, {}},
        {"no text", "", noneHeld, {}},
        {"text while Alt is held", "x", alt, {}},
        {"text while Ctrl is held is still text", "1", ctrl, one('1')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyAction action = translateText(c.text, c.held);
        // Text whose characters are all dropped must give no action at all, not a key action with
        // an empty list.
        EXPECT_EQ(action.kind, c.keys.empty() ? Kind::none : Kind::keys);
        EXPECT_EQ(keysOf(action), c.keys);
    }
}

TEST(KeyEvents, LongTextIsCutAtTheActionsKeys) {
    // Eight characters more than an action can hold: the surplus is dropped and the rest still
    // arrive, one key each.
    const KeyAction action = translateText(std::string(maxTypedKeys + 8, 'w'), noneHeld);
    EXPECT_EQ(action.count, maxTypedKeys);
    EXPECT_EQ(keysOf(action), std::vector<std::string>(maxTypedKeys, "w"));
}

// As a backend sends them: each press, then the text it typed, if any.
TEST(KeyEvents, AKeyThatTypesTextCountsOnce) {
    Input input;
    // The text goes with the modifiers of its press; that is how the x typed with Alt held is
    // recognised and refused.
    const auto send = [&input](const KeyPress& p, std::string_view text) {
        applyKeyAction(translateKeyPress(p), input);
        if (!text.empty()) applyKeyAction(translateText(text, p.modifiers), input);
    };
    send(press(K::a, noneHeld, 'a'), "a");
    send(press(K::x, alt, 'x'), "x"); // X11 sends Alt+X's text too
    send(press(K::keypad8, numLock), "8");
    send(press(K::c, ctrl, 'c'), "");
    send(press(K::up), "");
    // Five keys from five sends: a and 8 come from their text, Alt+X, Ctrl+C and Up from their
    // press. A sixth would mean that one was counted twice.
    EXPECT_EQ(input.keys.count, 5);
    EXPECT_EQ(takeKey(input.keys), "a");
    EXPECT_EQ(takeKey(input.keys), extended(45));
    EXPECT_EQ(takeKey(input.keys), "8");
    EXPECT_EQ(takeKey(input.keys), "\x03");
    EXPECT_EQ(takeKey(input.keys), extended(72));
}

TEST(KeyEvents, AppliedActionsSetTheRequests) {
    Input input;
    // Only the break returns true here; the close request and the ignored key return false. The
    // same Input is used throughout, so each step also shows that no key was queued on the way.
    EXPECT_TRUE(applyKeyAction(translateKeyPress(press(K::pause, ctrl)), input));
    EXPECT_TRUE(input.breakPending);
    EXPECT_FALSE(input.quitPending);
    EXPECT_EQ(input.keys.count, 0);
    EXPECT_FALSE(applyKeyAction(closeRequest(), input));
    EXPECT_TRUE(input.quitPending);
    EXPECT_EQ(input.keys.count, 0);
    EXPECT_FALSE(applyKeyAction(translateKeyPress(press(K::other)), input));
    EXPECT_EQ(input.keys.count, 0);
}

TEST(KeyEvents, TenThousandKeysKeepTheBufferAtFifteen) {
    Input input;
    std::vector<std::string> expected;
    for (int i = 0; i < 10000; ++i) {
        // Every third key is an arrow, so the first fifteen are 5 arrows and 10 letters. An
        // arrow's two characters must take one place in the buffer, not two.
        const bool arrow = i % 3 == 0;
        const std::string letter(1, static_cast<char>('a' + i % 26));
        const KeyAction action =
            arrow ? translateKeyPress(press(K::down)) : translateText(letter, noneHeld);
        // The expected list follows the buffer's own rule: a key is kept only while there is room,
        // and later ones never push out earlier ones.
        if (static_cast<int>(expected.size()) < KeyBuffer::capacity)
            expected.push_back(arrow ? extended(80) : letter);
        applyKeyAction(action, input);
        ASSERT_LE(input.keys.count, KeyBuffer::capacity);
    }
    EXPECT_EQ(input.keys.count, KeyBuffer::capacity);
    // The first fifteen stay, oldest first; the rest were dropped.
    for (const std::string& key : expected)
        EXPECT_EQ(takeKey(input.keys), key);
    EXPECT_EQ(input.keys.count, 0);
    // Once emptied, the buffer takes keys again, so the thousands dropped have left nothing
    // behind.
    applyKeyAction(translateText("?", noneHeld), input);
    EXPECT_EQ(takeKey(input.keys), "?");
}

} // namespace
} // namespace wormfall
