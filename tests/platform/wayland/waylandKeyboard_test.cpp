#include "platform/wayland/waylandKeyboard.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <memory>
#include <string>
#include <vector>

#include "support/keyActions.h"

namespace wormfall {
namespace {

using Clock = WaylandKeyboard::Clock;

// A keymap as a compositor sends it, from the layout's name.
std::string keymapText(const char* layout) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    std::string copy = text ? text : "";
    std::free(text);
    if (keymap) xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return copy;
}

// The modifiers' mask bits, as the compositor's modifiers event gives them.
std::uint32_t maskOf(const std::string& keymap, const std::vector<const char*>& modifiers) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* parsed = xkb_keymap_new_from_string(
        context, keymap.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    std::uint32_t mask = 0;
    for (const char* name : modifiers)
        mask |= 1u << xkb_keymap_mod_get_index(parsed, name);
    xkb_keymap_unref(parsed);
    xkb_context_unref(context);
    return mask;
}

struct Typed {
    std::vector<std::string> keys;
    bool breakKey = false;
    bool switchesScreen = false;
};
Typed typed(const KeyResult& r) {
    Typed t{keysOf(r.press), r.press.kind == KeyActionKind::breakKey, r.switchesScreen};
    for (const std::string& k : keysOf(r.text))
        t.keys.push_back(k);
    return t;
}

struct PressCase {
    const char* layout;
    std::uint32_t key;
    std::vector<const char*> held;   // modifiers the compositor says are held
    std::vector<const char*> locked; // and locked
    std::vector<std::string> keys;
    bool breakKey = false;
    bool switchesScreen = false;
};

TEST(WaylandKeyboard, KeysOfTheCompositorsKeymapGiveThePcKeys) {
    const std::vector<PressCase> cases = {
        {"us", KEY_A, {}, {}, {"a"}},
        {"us", KEY_A, {XKB_MOD_NAME_SHIFT}, {}, {"A"}},
        {"us", KEY_SLASH, {XKB_MOD_NAME_SHIFT}, {}, {"?"}},
        {"us", KEY_A, {XKB_MOD_NAME_CTRL}, {}, {"\x01"}},
        {"us", KEY_X, {XKB_MOD_NAME_ALT}, {}, {extended(45)}},
        {"us", KEY_UP, {}, {}, {extended(72)}},
        {"us", KEY_F1, {XKB_MOD_NAME_SHIFT}, {}, {extended(59)}},
        {"us", KEY_ENTER, {}, {}, {"\r"}},
        {"us", KEY_KP7, {}, {}, {extended(71)}},              // NumLock off: Home
        {"us", KEY_KP7, {}, {XKB_MOD_NAME_NUM}, {"7"}},       // on: the digit
        {"us", KEY_PAUSE, {XKB_MOD_NAME_CTRL}, {}, {}, true}, // Ctrl+Break
        {"us", KEY_ENTER, {XKB_MOD_NAME_ALT}, {}, {}, false, true},
        // The layout's letter for text and Ctrl, the key's place for Alt.
        {"de", KEY_Y, {}, {}, {"z"}},
        {"de", KEY_Y, {XKB_MOD_NAME_CTRL}, {}, {"\x1a"}},
        {"de", KEY_Y, {XKB_MOD_NAME_ALT}, {}, {extended(21)}},
        {"ru", KEY_A, {XKB_MOD_NAME_CTRL}, {}, {"\x01"}},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " key " + std::to_string(c.key));
        const std::string keymap = keymapText(c.layout);
        ASSERT_FALSE(keymap.empty());
        WaylandKeyboard keyboard;
        ASSERT_TRUE(keyboard.setKeymapText(keymap));
        keyboard.setModifiers(maskOf(keymap, c.held), 0, maskOf(keymap, c.locked), 0);
        const Typed t = typed(keyboard.press(c.key, Clock::now()));
        EXPECT_EQ(t.keys, c.keys);
        EXPECT_EQ(t.breakKey, c.breakKey);
        EXPECT_EQ(t.switchesScreen, c.switchesScreen);
    }
}

// weston on X11 sends no modifiers for keys sent to its window: the held Alt and Ctrl keys count.
TEST(WaylandKeyboard, ModifierKeysSeenHeldCountWithoutTheCompositorsModifiers) {
    WaylandKeyboard keyboard;
    ASSERT_TRUE(keyboard.setKeymapText(keymapText("us")));
    const auto now = Clock::now();
    keyboard.press(KEY_LEFTALT, now);
    EXPECT_TRUE(typed(keyboard.press(KEY_ENTER, now)).switchesScreen);
    EXPECT_EQ(typed(keyboard.press(KEY_X, now)).keys, std::vector<std::string>{extended(45)});
    keyboard.release(KEY_LEFTALT);
    keyboard.press(KEY_RIGHTCTRL, now);
    EXPECT_EQ(typed(keyboard.press(KEY_B, now)).keys, std::vector<std::string>{"\x02"});
    keyboard.leave(); // nothing stays held once the keyboard leaves
    EXPECT_EQ(typed(keyboard.press(KEY_B, now)).keys, std::vector<std::string>{"b"});
}

// A virtual keyboard (wtype's) numbers its keys as it likes: the symbols name them.
TEST(WaylandKeyboard, AVirtualKeyboardsKeysAreKnownByTheirSymbols) {
    const std::string keymap = R"keymap(xkb_keymap {
xkb_keycodes "(unnamed)" { minimum = 8; maximum = 12; <K1> = 9; <K2> = 10; <K3> = 11; };
xkb_types "(unnamed)" { include "complete" };
xkb_compatibility "(unnamed)" { include "complete" };
xkb_symbols "(unnamed)" { key <K1> {[a]}; key <K2> {[Return]}; key <K3> {[Break]}; };
};)keymap";
    WaylandKeyboard keyboard;
    ASSERT_TRUE(keyboard.setKeymapText(keymap));
    const auto now = Clock::now();
    EXPECT_EQ(typed(keyboard.press(1, now)).keys, std::vector<std::string>{"a"});
    EXPECT_EQ(typed(keyboard.press(2, now)).keys, std::vector<std::string>{"\r"});
    EXPECT_TRUE(typed(keyboard.press(3, now)).breakKey); // the Break symbol alone
    EXPECT_FALSE(keyboard.setKeymapText("not a keymap"));
    EXPECT_TRUE(typed(keyboard.press(1, now)).keys.empty());
}

TEST(WaylandKeyboard, AHeldKeyRepeatsAfterTheDelayAtTheRateWithoutABurst) {
    WaylandKeyboard keyboard;
    ASSERT_TRUE(keyboard.setKeymapText(keymapText("us")));
    keyboard.setRepeat(40, 400);
    const auto t0 = Clock::now();
    const auto ms = [&](int n) { return t0 + std::chrono::milliseconds(n); };
    keyboard.press(KEY_A, t0);
    EXPECT_EQ(keyboard.nextRepeat(), ms(400));
    EXPECT_FALSE(keyboard.repeatDue(ms(399)));
    const auto first = keyboard.repeatDue(ms(400));
    ASSERT_TRUE(first);
    EXPECT_EQ(typed(*first).keys, std::vector<std::string>{"a"});
    EXPECT_EQ(keyboard.nextRepeat(), ms(425));
    // Long overdue (the process stopped): one key, and the count afresh from then.
    EXPECT_TRUE(keyboard.repeatDue(ms(5000)));
    EXPECT_FALSE(keyboard.repeatDue(ms(5000)));
    EXPECT_EQ(keyboard.nextRepeat(), ms(5025));
    // A modifier pressed meanwhile leaves the repeat; the key let go ends it.
    keyboard.press(KEY_LEFTSHIFT, ms(5010));
    EXPECT_TRUE(keyboard.nextRepeat());
    keyboard.release(KEY_A);
    EXPECT_FALSE(keyboard.nextRepeat());
    // Rate 0: no repeat at all.
    keyboard.setRepeat(0, 400);
    keyboard.press(KEY_A, t0);
    EXPECT_FALSE(keyboard.nextRepeat());
}

} // namespace
} // namespace wormfall
