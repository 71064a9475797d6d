/*
 * Turns one SDL event into a KeyAction. A key press is reduced to its place on the keyboard, its
 * letter and its modifiers, from which translateKeyPress decides the outcome; typed text goes to
 * translateText with the modifiers the caller kept. A quit or a window's close becomes a close
 * request, and other events give an empty action.
 */
#include "keyTranslation.h"

#include <algorithm>
#include <string_view>

namespace wormfall {
namespace {

static_assert(SDL_TEXTINPUTEVENT_TEXT_SIZE <= maxTypedKeys, "a text event is never cut");

// The PcKey rows of letters, digits, function keys and keypad digits run as SDL's scancodes do.
PcKey offsetKey(SDL_Scancode key, SDL_Scancode first, PcKey firstKey) {
    // SDL_SCANCODE_C lies two past A and so gives PcKey::a + 2; an enumerator inserted inside a
    // PcKey row would shift the keys after it.
    return static_cast<PcKey>(static_cast<int>(firstKey) + (key - first));
}

PcKey pcKeyOf(SDL_Scancode key) {
    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z)
        return offsetKey(key, SDL_SCANCODE_A, PcKey::a);
    // The digits run 1 to 9 and then 0, so 0 ends nine places past digit1.
    if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_0)
        return offsetKey(key, SDL_SCANCODE_1, PcKey::digit1);
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F12)
        return offsetKey(key, SDL_SCANCODE_F1, PcKey::f1);
    if (key >= SDL_SCANCODE_KP_1 && key <= SDL_SCANCODE_KP_0)
        return offsetKey(key, SDL_SCANCODE_KP_1, PcKey::keypad1);
    switch (key) {
    case SDL_SCANCODE_KP_PERIOD:
        return PcKey::keypadPeriod;
    case SDL_SCANCODE_KP_ENTER:
        return PcKey::keypadEnter;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
        return PcKey::enter;
    case SDL_SCANCODE_ESCAPE:
        return PcKey::escape;
    case SDL_SCANCODE_BACKSPACE:
        return PcKey::backspace;
    case SDL_SCANCODE_TAB:
        return PcKey::tab;
    case SDL_SCANCODE_HOME:
        return PcKey::home;
    case SDL_SCANCODE_UP:
        return PcKey::up;
    case SDL_SCANCODE_PAGEUP:
        return PcKey::pageUp;
    case SDL_SCANCODE_LEFT:
        return PcKey::left;
    case SDL_SCANCODE_RIGHT:
        return PcKey::right;
    case SDL_SCANCODE_END:
        return PcKey::end;
    case SDL_SCANCODE_DOWN:
        return PcKey::down;
    case SDL_SCANCODE_PAGEDOWN:
        return PcKey::pageDown;
    case SDL_SCANCODE_INSERT:
        return PcKey::insert;
    case SDL_SCANCODE_DELETE:
        return PcKey::deleteKey;
    case SDL_SCANCODE_PAUSE:
        return PcKey::pause;
    case SDL_SCANCODE_SCROLLLOCK:
        return PcKey::scrollLock;
    default:
        return PcKey::other;
    }
}

// KMOD_CTRL covers both Ctrl keys, but KMOD_LALT leaves out the right Alt, which is AltGr on many
// layouts.
KeyModifiers modifiersOf(Uint16 mod) {
    return {(mod & KMOD_CTRL) != 0, (mod & KMOD_LALT) != 0, (mod & KMOD_NUM) != 0};
}

KeyPress pressOf(const SDL_Keysym& key) {
    // The letter follows the keyboard layout while the scancode gives the physical place: on a
    // French layout the key where a US keyboard has Q gives place PcKey::a + 16 and letter 'a'.
    const bool letter = key.sym >= SDLK_a && key.sym <= SDLK_z;
    return {pcKeyOf(key.scancode), letter ? static_cast<char>('a' + (key.sym - SDLK_a)) : '\0',
            modifiersOf(key.mod)};
}

} // namespace

KeyAction translateKey(const SDL_Event& event, Uint16 heldModifiers) {
    switch (event.type) {
    case SDL_KEYDOWN:
        return translateKeyPress(pressOf(event.key.keysym));
    case SDL_TEXTINPUT: {
        // The text ends at its first zero, or fills the whole field.
        const char* text = event.text.text;
        const char* end = std::find(text, text + sizeof event.text.text, '\0');
        return translateText(std::string_view(text, static_cast<std::size_t>(end - text)),
                             modifiersOf(heldModifiers));
    }
    case SDL_QUIT:
        return closeRequest();
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return closeRequest();
        return {};
    default:
        return {};
    }
}

} // namespace wormfall
