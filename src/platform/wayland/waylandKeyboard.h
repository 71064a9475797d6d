// The seat's keyboard on Wayland: the compositor's keymap read through xkbcommon, each key turned
// into the keyboard's own events (platform/keyboard/keyEvents.h), and the repeat of a held key,
// which Wayland leaves to the client, at the rate and delay the compositor gives.
//
// A key is known by its place where the keymap names places as keyboards do (<AC01> is the key
// of A on a US keyboard), else by the symbol its first level gives: a keymap of a virtual
// keyboard (wtype's, say) numbers its keys as it pleases and names them after nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include <xkbcommon/xkbcommon.h>

#include "platform/keyboard/keyEvents.h"
#include "platform/native/frameDeadline.h"

namespace wormfall {

// The PC key of a key named `keyName` in the keymap whose first level gives `firstSymbol`.
PcKey pcKeyOf(std::string_view keyName, xkb_keysym_t firstSymbol);

// What one press (or repeat) of a key gives.
struct KeyResult {
    bool switchesScreen = false; // Alt+Enter: for the window alone, never for the animation
    bool isPress = false;        // a key that was not a modifier alone; a saver quits on it
    KeyAction press;
    KeyAction text;
};

class WaylandKeyboard {
  public:
    using Clock = FrameClock;

    WaylandKeyboard() = default;
    ~WaylandKeyboard();
    WaylandKeyboard(const WaylandKeyboard&) = delete;
    WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;

    // The keymap as the compositor sends it (XKB text in a file); false when it cannot be read,
    // and then no key is translated until a readable one comes.
    bool setKeymap(int fd, std::uint32_t size);
    // The same from the text itself, as tests give it.
    bool setKeymapText(std::string_view text);
    void setModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                      std::uint32_t group);
    // Keys a second; 0: no repeat. The delay in milliseconds.
    void setRepeat(int rate, int delayMs);
    // The keyboard left the window (or went away): nothing repeats, no Alt stays held.
    void leave();

    // A key went down (evdev code, as wl_keyboard gives it) at `now`: what it gives, and the
    // repeat armed for it.
    KeyResult press(std::uint32_t key, Clock::time_point now);
    void release(std::uint32_t key);

    // When the held key repeats next, if one repeats.
    std::optional<Clock::time_point> nextRepeat() const;
    // The repeat due by `now`, if any; the one after it is armed. A repeat long overdue (the
    // process stopped, say) starts the count afresh rather than giving a burst.
    std::optional<KeyResult> repeatDue(Clock::time_point now);

  private:
    KeyResult translate(std::uint32_t key) const;
    xkb_keysym_t firstSymbol(std::uint32_t key) const;
    // The modifier keys seen held, beside the compositor's modifiers.
    void noteModifierKey(std::uint32_t key, bool down);
    void dropKeymap();

    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    bool leftAltHeld_ = false;
    bool rightAltHeld_ = false;
    int ctrlHeld_ = 0; // of the two Ctrl keys
    int rate_ = 25;
    int delayMs_ = 600;
    std::optional<std::uint32_t> repeating_;
    Clock::time_point repeatAt_{};
};

} // namespace wormfall
