#include "platform/sdl/keyTranslation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen/cp437.h"

namespace wormfall {
namespace {

SDL_Event keyDown(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                  Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

// A key whose layout symbol does not matter to the rule.
SDL_Event press(SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
    return keyDown(scancode, SDLK_UNKNOWN, mod);
}

SDL_Event textInput(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    return event;
}

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    return event;
}

std::vector<std::string> keysOf(const KeyAction& action) {
    std::vector<std::string> keys;
    for (int i = 0; i < action.count; ++i)
        keys.emplace_back(action.keys[static_cast<std::size_t>(i)].code,
                          action.keys[static_cast<std::size_t>(i)].length);
    return keys;
}

std::string extended(int code) {
    return std::string{'\0', static_cast<char>(code)};
}

struct Case {
    const char* name;
    SDL_Event event;
    Uint16 held; // modifiers held when a text event arrives
    KeyActionKind kind;
    std::vector<std::string> keys;
};

std::vector<Case> cases() {
    using K = KeyActionKind;
    const auto one = [](int code) { return std::vector<std::string>{std::string(1, char(code))}; };
    const auto ext = [](int code) { return std::vector<std::string>{extended(code)}; };
    return {
        // Control keys.
        {"Enter", press(SDL_SCANCODE_RETURN), 0, K::keys, one(13)},
        {"keypad Enter", press(SDL_SCANCODE_KP_ENTER), 0, K::keys, one(13)},
        {"Esc", press(SDL_SCANCODE_ESCAPE), 0, K::keys, one(27)},
        {"Backspace", press(SDL_SCANCODE_BACKSPACE), 0, K::keys, one(8)},
        {"Tab", press(SDL_SCANCODE_TAB), 0, K::keys, one(9)},
        {"Ctrl+A", keyDown(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), 0, K::keys, one(1)},
        {"Ctrl+Z", keyDown(SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL), 0, K::keys, one(26)},
        {"Ctrl+A on an AZERTY layout (Q position)", keyDown(SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL), 0,
         K::keys, one(1)},
        {"Ctrl+letter on a Cyrillic layout falls back to the position",
         keyDown(SDL_SCANCODE_C, 0x0441, KMOD_LCTRL), 0, K::keys, one(3)},
        // Function and editing keys.
        {"F1", press(SDL_SCANCODE_F1), 0, K::keys, ext(59)},
        {"F10", press(SDL_SCANCODE_F10), 0, K::keys, ext(68)},
        {"F11", press(SDL_SCANCODE_F11), 0, K::keys, ext(133)},
        {"F12", press(SDL_SCANCODE_F12), 0, K::keys, ext(134)},
        {"Home", press(SDL_SCANCODE_HOME), 0, K::keys, ext(71)},
        {"Up is \\0H", press(SDL_SCANCODE_UP), 0, K::keys, {std::string("\0H", 2)}},
        {"PgUp", press(SDL_SCANCODE_PAGEUP), 0, K::keys, ext(73)},
        {"Left", press(SDL_SCANCODE_LEFT), 0, K::keys, ext(75)},
        {"Right", press(SDL_SCANCODE_RIGHT), 0, K::keys, ext(77)},
        {"End", press(SDL_SCANCODE_END), 0, K::keys, ext(79)},
        {"Down", press(SDL_SCANCODE_DOWN), 0, K::keys, ext(80)},
        {"PgDn", press(SDL_SCANCODE_PAGEDOWN), 0, K::keys, ext(81)},
        {"Insert", press(SDL_SCANCODE_INSERT), 0, K::keys, ext(82)},
        {"Delete", press(SDL_SCANCODE_DELETE), 0, K::keys, ext(83)},
        {"held Up repeating", keyDown(SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 1), 0, K::keys, ext(72)},
        {"arrow with Shift", press(SDL_SCANCODE_LEFT, KMOD_LSHIFT), 0, K::keys, ext(75)},
        // The keypad: editing keys with NumLock off, digits (as text) with it on.
        {"keypad 7, NumLock off", press(SDL_SCANCODE_KP_7), 0, K::keys, ext(71)},
        {"keypad 8, NumLock off", press(SDL_SCANCODE_KP_8), 0, K::keys, ext(72)},
        {"keypad 9, NumLock off", press(SDL_SCANCODE_KP_9), 0, K::keys, ext(73)},
        {"keypad 4, NumLock off", press(SDL_SCANCODE_KP_4), 0, K::keys, ext(75)},
        {"keypad 6, NumLock off", press(SDL_SCANCODE_KP_6), 0, K::keys, ext(77)},
        {"keypad 1, NumLock off", press(SDL_SCANCODE_KP_1), 0, K::keys, ext(79)},
        {"keypad 2, NumLock off", press(SDL_SCANCODE_KP_2), 0, K::keys, ext(80)},
        {"keypad 3, NumLock off", press(SDL_SCANCODE_KP_3), 0, K::keys, ext(81)},
        {"keypad 0, NumLock off", press(SDL_SCANCODE_KP_0), 0, K::keys, ext(82)},
        {"keypad point, NumLock off", press(SDL_SCANCODE_KP_PERIOD), 0, K::keys, ext(83)},
        {"keypad 8, NumLock on", press(SDL_SCANCODE_KP_8, KMOD_NUM), 0, K::none, {}},
        // Alt with a letter or digit: the key position's scan code.
        {"Alt+Q", keyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_LALT), 0, K::keys, ext(16)},
        {"Alt+P", keyDown(SDL_SCANCODE_P, SDLK_p, KMOD_LALT), 0, K::keys, ext(25)},
        {"Alt+A", keyDown(SDL_SCANCODE_A, SDLK_a, KMOD_LALT), 0, K::keys, ext(30)},
        {"Alt+L", keyDown(SDL_SCANCODE_L, SDLK_l, KMOD_LALT), 0, K::keys, ext(38)},
        {"Alt+Z", keyDown(SDL_SCANCODE_Z, SDLK_z, KMOD_LALT), 0, K::keys, ext(44)},
        {"Alt+X", keyDown(SDL_SCANCODE_X, SDLK_x, KMOD_LALT), 0, K::keys, ext(45)},
        {"Alt+M", keyDown(SDL_SCANCODE_M, SDLK_m, KMOD_LALT), 0, K::keys, ext(50)},
        {"Alt+1", keyDown(SDL_SCANCODE_1, SDLK_1, KMOD_LALT), 0, K::keys, ext(120)},
        {"Alt+0", keyDown(SDL_SCANCODE_0, SDLK_0, KMOD_LALT), 0, K::keys, ext(129)},
        {"Alt on the AZERTY A key (Q position)", keyDown(SDL_SCANCODE_Q, SDLK_a, KMOD_LALT), 0,
         K::keys, ext(16)},
        {"AltGr with a letter types text only",
         keyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT),
         0,
         K::none,
         {}},
        // Modifiers alone, key ups and printable keys' own key events give nothing.
        {"Shift alone", press(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), 0, K::none, {}},
        {"Ctrl alone", press(SDL_SCANCODE_LCTRL, KMOD_LCTRL), 0, K::none, {}},
        {"Alt alone", press(SDL_SCANCODE_LALT, KMOD_LALT), 0, K::none, {}},
        {"AltGr alone", press(SDL_SCANCODE_RALT, KMOD_RALT), 0, K::none, {}},
        {"Super alone", press(SDL_SCANCODE_LGUI, KMOD_LGUI), 0, K::none, {}},
        {"CapsLock", press(SDL_SCANCODE_CAPSLOCK, KMOD_CAPS), 0, K::none, {}},
        {"a letter's key event (its text comes apart)",
         keyDown(SDL_SCANCODE_A, SDLK_a),
         0,
         K::none,
         {}},
        {"Pause without Ctrl", press(SDL_SCANCODE_PAUSE), 0, K::none, {}},
        // Typed text, in code page 437.
        {"?", textInput("?"), 0, K::keys, one('?')},
        {"e acute is 130", textInput("\xC3\xA9"), 0, K::keys, one(130)},
        {"sharp s is 225", textInput("\xC3\x9F"), 0, K::keys, one(225)},
        {"one half is 171", textInput("\xC2\xBD"), 0, K::keys, one(171)},
        {"several characters, one key each",
         textInput("a\xC3\xA9?"),
         0,
         K::keys,
         {"a", std::string(1, char(130)), "?"}},
        {"the euro sign is not in the code page", textInput("\xE2\x82\xAC"), 0, K::none, {}},
        {"a missing character is dropped, not split",
         textInput("\xE2\x82\xAC"
                   "b"),
         0, K::keys, one('b')},
        {"malformed bytes are dropped",
         textInput("\xFF"
                   "c\xC3"),
         0, K::keys, one('c')},
        {"text while Left Alt is held", textInput("x"), KMOD_LALT, K::none, {}},
        {"text with AltGr held", textInput("@"), KMOD_RALT, K::keys, one('@')},
        // Break and quit.
        {"Ctrl+Pause", press(SDL_SCANCODE_PAUSE, KMOD_LCTRL), 0, K::breakKey, {}},
        {"right Ctrl+Pause", press(SDL_SCANCODE_PAUSE, KMOD_RCTRL), 0, K::breakKey, {}},
        {"Ctrl+ScrollLock", press(SDL_SCANCODE_SCROLLLOCK, KMOD_LCTRL), 0, K::breakKey, {}},
        {"window closed", windowEvent(SDL_WINDOWEVENT_CLOSE), 0, K::quit, {}},
        {"window exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), 0, K::none, {}},
    };
}

TEST(KeyTranslation, EachRuleGivesThePcKey) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const KeyAction action = translateKey(c.event, c.held);
        EXPECT_EQ(action.kind, c.kind);
        EXPECT_EQ(keysOf(action), c.keys);
    }
}

TEST(KeyTranslation, KeyUpsAndQuitEvents) {
    SDL_Event up = press(SDL_SCANCODE_UP);
    up.type = SDL_KEYUP;
    EXPECT_EQ(translateKey(up, 0).kind, KeyActionKind::none);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(translateKey(quit, 0).kind, KeyActionKind::quit);
}

TEST(KeyTranslation, AppliedActionsSetTheRequests) {
    Input input;
    EXPECT_TRUE(applyKeyAction(translateKey(press(SDL_SCANCODE_PAUSE, KMOD_LCTRL), 0), input));
    EXPECT_TRUE(input.breakPending);
    EXPECT_FALSE(input.quitPending);
    EXPECT_EQ(input.keys.count, 0);
    EXPECT_FALSE(applyKeyAction(translateKey(windowEvent(SDL_WINDOWEVENT_CLOSE), 0), input));
    EXPECT_TRUE(input.quitPending);
}

TEST(KeyTranslation, TenThousandKeysKeepTheBufferAtFifteen) {
    Input input;
    std::vector<std::string> expected;
    for (int i = 0; i < 10000; ++i) {
        const bool arrow = i % 3 == 0;
        const char letter[2] = {static_cast<char>('a' + i % 26), 0};
        const KeyAction action =
            translateKey(arrow ? press(SDL_SCANCODE_DOWN) : textInput(letter), 0);
        if (static_cast<int>(expected.size()) < KeyBuffer::capacity)
            expected.push_back(arrow ? extended(80) : std::string(letter));
        applyKeyAction(action, input);
        ASSERT_LE(input.keys.count, KeyBuffer::capacity);
    }
    EXPECT_EQ(input.keys.count, KeyBuffer::capacity);
    // The first fifteen stay, oldest first; the rest were dropped.
    for (const std::string& key : expected)
        EXPECT_EQ(takeKey(input.keys), key);
    EXPECT_EQ(input.keys.count, 0);
    applyKeyAction(translateKey(textInput("?"), 0), input);
    EXPECT_EQ(takeKey(input.keys), "?");
}

TEST(CodePage437, EveryCodeRoundTripsThroughItsCharacter) {
    for (int code = 1; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_NE(cp437Character(code), 0u);
        EXPECT_EQ(cp437Code(cp437Character(code)), code);
    }
    EXPECT_EQ(cp437Character(0), 0u);
    EXPECT_EQ(cp437Code(0), -1);
    EXPECT_EQ(cp437Code(U'\t'), -1);  // a control character typed is no key
    EXPECT_EQ(cp437Code(0x0416), -1); // Cyrillic Zhe
    EXPECT_EQ(cp437Code(0x00C7), 128);
    EXPECT_EQ(cp437Code(0x2588), 219); // full block
    EXPECT_EQ(cp437Code(0x00A0), 255);
}

TEST(CodePage437, Utf8TextStopsAtTheOutputsCapacity) {
    char out[2] = {};
    EXPECT_EQ(cp437FromUtf8("abc", out, 2), 2);
    EXPECT_EQ(std::string(out, 2), "ab");
    // Overlong forms and encoded surrogates are malformed.
    char one[8] = {};
    EXPECT_EQ(cp437FromUtf8("\xC0\xBF"
                            "\xED\xA0\x80"
                            "d",
                            one, 8),
              1);
    EXPECT_EQ(one[0], 'd');
}

} // namespace
} // namespace wormfall
