/*
 * Checks translateKey by feeding it hand-built SDL events and comparing the kind of action and the
 * keys it gives. Small builders make the events, cases() pairs them with the expected results, and
 * one test walks through that table. Modifiers travel two ways: inside a key event, and as a
 * separate argument for text events, which carry none of their own. The other two tests cover what
 * the table leaves out: a key release, SDL's quit event and a text field filled to its last byte.
 */
#include "platform/sdl/keyTranslation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/keyActions.h"

namespace wormfall {
namespace {

// Scancode (the key's position) and symbol (what the layout puts there) are set apart, so a case
// can make them disagree and show which one a rule follows. `repeat` is 1 for the events a held
// key goes on sending.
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
    // strncpy fills what a shorter text leaves with zeros, which mark its end; a text as long as
    // the field is built by hand in the last test.
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    return event;
}

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    return event;
}

struct Case {
    const char* name;
    SDL_Event event;
    Uint16 held; // modifiers held when a text event arrives
    KeyActionKind kind;
    // One string for each key, in the order expected: the four UTF-8 bytes of "a", C3 A9 and "?"
    // make three keys, é being 130 in code page 437. Empty wherever `kind` is not `keys`.
    std::vector<std::string> keys;
};

// SDL's keys and modifiers reach the keyboard's rules: a few cases of each rule, and each key
// SDL names on its own.
std::vector<Case> cases() {
    using K = KeyActionKind;
    const auto one = [](int code) { return std::vector<std::string>{std::string(1, char(code))}; };
    // The first Up case below spells out its two bytes instead, with a length because a plain
    // literal would end at the zero; H is character 72, the code the other Up case uses.
    const auto ext = [](int code) { return std::vector<std::string>{extended(code)}; };
    // Three cases set position against symbol: Ctrl with the Q position and symbol a gives 1, by
    // the symbol; Ctrl with the C position and a Cyrillic symbol gives 3, by the position; Alt
    // with the Q position and symbol a gives 16, by the position. One press must not give two
    // keys: with Left Alt the key event gives the key and the text is dropped, while with AltGr
    // the text gives it and the key event nothing.
    return {
        // Control keys.
        {"Enter", press(SDL_SCANCODE_RETURN), 0, K::keys, one(13)},
        {"the second Return", press(SDL_SCANCODE_RETURN2), 0, K::keys, one(13)},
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
        {"keypad 1, NumLock off", press(SDL_SCANCODE_KP_1), 0, K::keys, ext(79)},
        {"keypad 8, NumLock off", press(SDL_SCANCODE_KP_8), 0, K::keys, ext(72)},
        {"keypad 0, NumLock off", press(SDL_SCANCODE_KP_0), 0, K::keys, ext(82)},
        {"keypad point, NumLock off", press(SDL_SCANCODE_KP_PERIOD), 0, K::keys, ext(83)},
        {"keypad 8, NumLock on", press(SDL_SCANCODE_KP_8, KMOD_NUM), 0, K::none, {}},
        // Alt with a letter or digit: the key position's scan code.
        {"Alt+A", keyDown(SDL_SCANCODE_A, SDLK_a, KMOD_LALT), 0, K::keys, ext(30)},
        {"Alt+Z", keyDown(SDL_SCANCODE_Z, SDLK_z, KMOD_LALT), 0, K::keys, ext(44)},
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
        {"several characters, one key each",
         textInput("a\xC3\xA9?"),
         0,
         K::keys,
         {"a", std::string(1, char(130)), "?"}},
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
        // Puts the case's name in a failure message, as a failed check does not stop the loop.
        SCOPED_TRACE(c.name);
        const KeyAction action = translateKey(c.event, c.held);
        EXPECT_EQ(action.kind, c.kind);
        EXPECT_EQ(keysOf(action), c.keys);
    }
}

TEST(KeyTranslation, KeyUpsAndQuitEvents) {
    SDL_Event up = press(SDL_SCANCODE_UP);
    // Only the type changes: as a key press this event gives the Up key, so the release must be
    // told by its type.
    up.type = SDL_KEYUP;
    EXPECT_EQ(translateKey(up, 0).kind, KeyActionKind::none);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(translateKey(quit, 0).kind, KeyActionKind::quit);
}

// A text event's field may be full, with no zero to end it.
TEST(KeyTranslation, TextFillingTheWholeFieldIsReadToItsEnd) {
    SDL_Event full{};
    full.type = SDL_TEXTINPUT;
    std::memset(full.text.text, 'k', sizeof full.text.text);
    const KeyAction action = translateKey(full, 0);
    // With no zero in the field, the number of keys would show a lost last character as well as a
    // read past the end.
    EXPECT_EQ(keysOf(action), std::vector<std::string>(sizeof full.text.text, "k"));
}

} // namespace
} // namespace wormfall
