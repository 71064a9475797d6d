#include "keyTranslation.h"

#include <algorithm>
#include <string_view>

#include "screen/cp437.h"

namespace wormfall {
namespace {

KeyAction oneKey(char code) {
    KeyAction action{KeyActionKind::keys, 1, {}};
    action.keys[0].code[0] = code;
    action.keys[0].length = 1;
    return action;
}

KeyAction extendedKey(int scanCode) {
    KeyAction action{KeyActionKind::keys, 1, {}};
    action.keys[0].code[0] = 0;
    action.keys[0].code[1] = static_cast<char>(scanCode);
    action.keys[0].length = 2;
    return action;
}

// The PC's code of the editing and function keys, 0 for the others. The keypad's keys count
// as editing keys only with NumLock off; with it on they type digits as text.
int extendedCode(SDL_Scancode key, bool numLock) {
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) return 59 + (key - SDL_SCANCODE_F1);
    switch (key) {
    case SDL_SCANCODE_F11:
        return 133;
    case SDL_SCANCODE_F12:
        return 134;
    case SDL_SCANCODE_HOME:
        return 71;
    case SDL_SCANCODE_UP:
        return 72;
    case SDL_SCANCODE_PAGEUP:
        return 73;
    case SDL_SCANCODE_LEFT:
        return 75;
    case SDL_SCANCODE_RIGHT:
        return 77;
    case SDL_SCANCODE_END:
        return 79;
    case SDL_SCANCODE_DOWN:
        return 80;
    case SDL_SCANCODE_PAGEDOWN:
        return 81;
    case SDL_SCANCODE_INSERT:
        return 82;
    case SDL_SCANCODE_DELETE:
        return 83;
    default:
        break;
    }
    if (numLock) return 0;
    switch (key) {
    case SDL_SCANCODE_KP_7:
        return 71;
    case SDL_SCANCODE_KP_8:
        return 72;
    case SDL_SCANCODE_KP_9:
        return 73;
    case SDL_SCANCODE_KP_4:
        return 75;
    case SDL_SCANCODE_KP_6:
        return 77;
    case SDL_SCANCODE_KP_1:
        return 79;
    case SDL_SCANCODE_KP_2:
        return 80;
    case SDL_SCANCODE_KP_3:
        return 81;
    case SDL_SCANCODE_KP_0:
        return 82;
    case SDL_SCANCODE_KP_PERIOD:
        return 83;
    default:
        return 0;
    }
}

// Alt with a letter or digit: the PC's scan code of that key's position (Q row from 16, A row
// from 30, Z row from 44; the digits 1..0 from 120). 0 for other keys.
int altCode(SDL_Scancode key) {
    constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    constexpr int firstCodes[] = {16, 30, 44};
    if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_0) return 120 + (key - SDL_SCANCODE_1);
    if (key < SDL_SCANCODE_A || key > SDL_SCANCODE_Z) return 0;
    const char letter = static_cast<char>('a' + (key - SDL_SCANCODE_A));
    for (int row = 0; row < 3; ++row) {
        const std::size_t at = rows[row].find(letter);
        if (at != std::string_view::npos) return firstCodes[row] + static_cast<int>(at);
    }
    return 0;
}

// The letter a Ctrl combination names: the layout's letter on that key, or, where the layout
// has none (a Cyrillic one, say), the letter of the key's position.
int ctrlLetter(const SDL_Keysym& key) {
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return key.sym - SDLK_a;
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        return key.scancode - SDL_SCANCODE_A;
    return -1;
}

KeyAction translateKeyDown(const SDL_Keysym& key) {
    const bool ctrl = key.mod & KMOD_CTRL;
    // Ctrl+Pause is Ctrl+Break; some systems report it as Ctrl+ScrollLock.
    if (ctrl && (key.scancode == SDL_SCANCODE_PAUSE || key.scancode == SDL_SCANCODE_SCROLLLOCK))
        return {KeyActionKind::breakKey, 0, {}};
    switch (key.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
        return oneKey(13);
    case SDL_SCANCODE_ESCAPE:
        return oneKey(27);
    case SDL_SCANCODE_BACKSPACE:
        return oneKey(8);
    case SDL_SCANCODE_TAB:
        return oneKey(9);
    default:
        break;
    }
    if (const int code = extendedCode(key.scancode, key.mod & KMOD_NUM)) return extendedKey(code);
    // Left Alt only: the right one is AltGr on many layouts, which types text.
    if (key.mod & KMOD_LALT) {
        if (const int code = altCode(key.scancode)) return extendedKey(code);
        return {};
    }
    if (ctrl) {
        if (const int letter = ctrlLetter(key); letter >= 0)
            return oneKey(static_cast<char>(letter + 1));
    }
    // Printable keys type their text in a text event of their own; modifiers give nothing.
    return {};
}

KeyAction translateText(const char (&text)[SDL_TEXTINPUTEVENT_TEXT_SIZE], Uint16 heldModifiers) {
    // SDL on X11 sends the text of Alt+letter as well; that key came as an Alt code already.
    if (heldModifiers & KMOD_LALT) return {};
    KeyAction action{KeyActionKind::keys, 0, {}};
    char codes[SDL_TEXTINPUTEVENT_TEXT_SIZE];
    // The text ends at its first zero, or fills the whole field.
    const char* end = std::find(text, text + sizeof text, '\0');
    action.count = cp437FromUtf8(std::string_view(text, static_cast<std::size_t>(end - text)),
                                 codes, static_cast<int>(sizeof codes));
    for (int i = 0; i < action.count; ++i) {
        action.keys[static_cast<std::size_t>(i)].code[0] = codes[i];
        action.keys[static_cast<std::size_t>(i)].length = 1;
    }
    if (action.count == 0) action.kind = KeyActionKind::none;
    return action;
}

} // namespace

KeyAction translateKey(const SDL_Event& event, Uint16 heldModifiers) {
    switch (event.type) {
    case SDL_KEYDOWN:
        return translateKeyDown(event.key.keysym);
    case SDL_TEXTINPUT:
        return translateText(event.text.text, heldModifiers);
    case SDL_QUIT:
        return {KeyActionKind::quit, 0, {}};
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return {KeyActionKind::quit, 0, {}};
        return {};
    default:
        return {};
    }
}

bool applyKeyAction(const KeyAction& action, Input& input) {
    switch (action.kind) {
    case KeyActionKind::keys:
        for (int i = 0; i < action.count; ++i) {
            const KeyBuffer::Key& key = action.keys[static_cast<std::size_t>(i)];
            pushKey(input.keys, std::string_view(key.code, key.length));
        }
        return false;
    case KeyActionKind::breakKey:
        input.breakPending = true;
        return true;
    case KeyActionKind::quit:
        input.quitPending = true;
        return false;
    case KeyActionKind::none:
        return false;
    }
    return false;
}

} // namespace wormfall
