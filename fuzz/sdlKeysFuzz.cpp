// Fuzz target: SDL's keyboard and window events through SDL's key mapping and the keyboard's
// rules into the keyboard buffer, with takes in between. Any event, modifiers and text (also
// malformed UTF-8, also a field with no terminating zero): each key handed on is one character that
// is not zero, or a zero and a scan code; a break comes only from a key press with Ctrl, a quit
// only from a quit or a window close; and the buffer holds exactly what a 15-key queue that drops
// the overflow would hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include <SDL.h>

#include "platform/sdl/keyTranslation.h"
#include "screen/Input.h"
#include "screen/cp437.h"

#include "fuzz/fuzzInput.h"

namespace wormfall {
namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "key translation: %s\n", what);
    std::abort();
}

SDL_Event eventFrom(FuzzInput& in, std::uint8_t kind) {
    SDL_Event event{};
    switch (kind) {
    case 0:
    case 1: {
        event.type = kind == 0 ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = kind == 0 ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(in.word() % SDL_NUM_SCANCODES);
        const std::uint8_t sym = in.byte();
        // A layout's letter, another symbol, or none.
        event.key.keysym.sym = sym < 26 ? SDLK_a + sym : (sym < 128 ? SDLK_UNKNOWN : sym);
        event.key.keysym.mod = in.word();
        event.key.repeat = in.byte() & 1;
        break;
    }
    case 2: {
        event.type = SDL_TEXTINPUT;
        const std::size_t length = in.byte() % (sizeof event.text.text + 1);
        for (std::size_t i = 0; i < length; ++i)
            event.text.text[i] = static_cast<char>(in.byte());
        break;
    }
    case 3:
        event.type = SDL_QUIT;
        break;
    case 4:
        event.type = SDL_WINDOWEVENT;
        event.window.event = in.byte() % (SDL_WINDOWEVENT_DISPLAY_CHANGED + 1);
        break;
    default:
        event.type = SDL_MOUSEMOTION;
        event.motion.x = in.byte();
        break;
    }
    return event;
}

void checkAction(const SDL_Event& event, Uint16 held, const KeyAction& action) {
    if (action.count < 0 || action.count > static_cast<int>(action.keys.size()))
        fail("key count out of range");
    if (action.kind != KeyActionKind::keys && action.count != 0) fail("keys on a non-key action");
    if (action.kind == KeyActionKind::keys && action.count == 0) fail("a key action without keys");
    for (int i = 0; i < action.count; ++i) {
        const KeyBuffer::Key& key = action.keys[static_cast<std::size_t>(i)];
        if (key.length == 1 && key.code[0] == 0) fail("a zero character on its own");
        if (key.length == 2 && (key.code[0] != 0 || key.code[1] == 0))
            fail("a malformed extended key");
        if (key.length != 1 && key.length != 2) fail("a key of neither one nor two characters");
    }
    const bool quitEvent = event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT &&
                                                      event.window.event == SDL_WINDOWEVENT_CLOSE);
    if (quitEvent != (action.kind == KeyActionKind::quit)) fail("quit from the wrong event");
    if (action.kind == KeyActionKind::breakKey &&
        !(event.type == SDL_KEYDOWN && (event.key.keysym.mod & KMOD_CTRL)))
        fail("a break without Ctrl held on a key press");
    if (event.type == SDL_KEYUP && action.kind != KeyActionKind::none) fail("a key release typed");
    if (event.type == SDL_KEYDOWN && action.count > 1) fail("one key press typed several keys");
    if (event.type != SDL_TEXTINPUT) return;
    if (held & KMOD_LALT) {
        if (action.kind != KeyActionKind::none) fail("text typed with left Alt held");
        return;
    }
    // Every code comes back from the character it shows; plain printable text is itself.
    const char* text = event.text.text;
    const std::size_t length = strnlen(text, sizeof event.text.text);
    bool plain = true;
    for (std::size_t i = 0; i < length; ++i)
        plain = plain && text[i] >= 0x20 && text[i] <= 0x7e;
    for (int i = 0; i < action.count; ++i) {
        const auto code =
            static_cast<unsigned char>(action.keys[static_cast<std::size_t>(i)].code[0]);
        if (cp437Code(cp437Character(code)) != code) fail("a code that is not its character's");
        if (plain && code != static_cast<unsigned char>(text[i])) fail("plain text changed");
    }
    if (plain && action.count != static_cast<int>(length)) fail("plain text lost characters");
}

} // namespace
} // namespace wormfall

// Input: a run of operations, each a kind byte (0 key down, 1 key up, 2 text, 3 quit, 4 window,
// 5 another event, 6 and 7 a take from the buffer), two bytes of held modifiers and the event's
// own bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wormfall;
    FuzzInput in{data, size};
    Input input;
    std::deque<std::string> model; // what the buffer must hold, oldest first
    while (in.more()) {
        const std::uint8_t kind = in.byte() % 8;
        if (kind >= 6) {
            const std::string taken = takeKey(input.keys);
            if (model.empty() ? !taken.empty() : taken != model.front()) fail("took the wrong key");
            if (!model.empty()) model.pop_front();
            continue;
        }
        const Uint16 held = in.word();
        const SDL_Event event = eventFrom(in, kind);
        const KeyAction action = translateKey(event, held);
        checkAction(event, held, action);
        const bool wasQuit = input.quitPending;
        const bool breakAsked = applyKeyAction(action, input);
        if (breakAsked != (action.kind == KeyActionKind::breakKey)) fail("break not reported");
        if (action.kind == KeyActionKind::quit && !input.quitPending) fail("quit not set");
        if (action.kind != KeyActionKind::quit && input.quitPending != wasQuit)
            fail("quit changed");
        for (int i = 0; i < action.count; ++i) {
            const KeyBuffer::Key& key = action.keys[static_cast<std::size_t>(i)];
            if (model.size() < KeyBuffer::capacity) model.emplace_back(key.code, key.length);
        }
        if (input.keys.count != static_cast<int>(model.size())) fail("buffer count is off");
    }
    while (!model.empty()) {
        if (takeKey(input.keys) != model.front()) fail("the buffer lost its order");
        model.pop_front();
    }
    if (!takeKey(input.keys).empty() || input.keys.count != 0) fail("the buffer held extra keys");
    return 0;
}
