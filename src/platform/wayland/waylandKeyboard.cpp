/*
 * Turns evdev key codes into the program's key events by way of an xkbcommon keymap and its state.
 * A keymap has to be set before any key is translated; modifiers then arrive by two ways, as the
 * compositor's masks and as modifier keys seen going down and up, and translate combines them.
 * press also arms the repeat of a key, and an event loop sleeps until nextRepeat and then asks
 * repeatDue. At most one key repeats at a time.
 */
#include "waylandKeyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace wormfall {
namespace {

// evdev codes are XKB's keycodes less 8.
constexpr std::uint32_t xkbOffset = 8;

// The letters' and digits' places by the names keymaps give them, row by row.
struct Row {
    std::string_view prefix;
    std::string_view keys;
};
// The position in a row's string is the key's column less one, so AC01 is the a and AB07 the m.
constexpr std::array<Row, 4> placeRows{{
    {"AE", "1234567890"},
    {"AD", "qwertyuiop"},
    {"AC", "asdfghjkl"},
    {"AB", "zxcvbnm"},
}};

// Relies on PcKey listing a to z and digit1 to digit9 without gaps; 0 has a case of its own
// because it does not come just before 1 there.
PcKey letterOrDigit(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<PcKey>(static_cast<int>(PcKey::a) + (c - 'a'));
    if (c == '0') return PcKey::digit0;
    if (c >= '1' && c <= '9')
        return static_cast<PcKey>(static_cast<int>(PcKey::digit1) + (c - '1'));
    return PcKey::other;
}

// Takes two letters for the row and two digits for the column. AD03 gives column 0 * 10 + 3 - 1 =
// 2 of the second row, the e. AC10 gives column 9, past the nine letters of its row, and so is no
// letter's place.
PcKey placeNamed(std::string_view name) {
    if (name.size() != 4) return PcKey::other;
    for (const Row& row : placeRows) {
        if (name.substr(0, 2) != row.prefix) continue;
        const int column = (name[2] - '0') * 10 + (name[3] - '0') - 1;
        if (name[2] < '0' || name[2] > '9' || name[3] < '0' || name[3] > '9' || column < 0 ||
            column >= static_cast<int>(row.keys.size()))
            return PcKey::other;
        return letterOrDigit(row.keys[static_cast<std::size_t>(column)]);
    }
    return PcKey::other;
}

// Both lists must run in the same order: F5 lies 4 after F1, so it becomes the key 4 after f1.
PcKey offsetKey(xkb_keysym_t symbol, xkb_keysym_t first, PcKey firstKey) {
    return static_cast<PcKey>(static_cast<int>(firstKey) + static_cast<int>(symbol - first));
}

// The keypad's digit symbols and its navigation symbols lead to the same keys, since a keymap may
// have either on the first level: KP_7 and KP_Home are both keypad7.
PcKey keyOfSymbol(xkb_keysym_t symbol) {
    if (symbol >= XKB_KEY_a && symbol <= XKB_KEY_z) return offsetKey(symbol, XKB_KEY_a, PcKey::a);
    if (symbol >= XKB_KEY_A && symbol <= XKB_KEY_Z) return offsetKey(symbol, XKB_KEY_A, PcKey::a);
    if (symbol >= XKB_KEY_1 && symbol <= XKB_KEY_9)
        return offsetKey(symbol, XKB_KEY_1, PcKey::digit1);
    if (symbol >= XKB_KEY_F1 && symbol <= XKB_KEY_F12)
        return offsetKey(symbol, XKB_KEY_F1, PcKey::f1);
    if (symbol >= XKB_KEY_KP_1 && symbol <= XKB_KEY_KP_9)
        return offsetKey(symbol, XKB_KEY_KP_1, PcKey::keypad1);
    switch (symbol) {
    case XKB_KEY_0:
        return PcKey::digit0;
    case XKB_KEY_KP_0:
    case XKB_KEY_KP_Insert:
        return PcKey::keypad0;
    case XKB_KEY_KP_End:
        return PcKey::keypad1;
    case XKB_KEY_KP_Down:
        return PcKey::keypad2;
    case XKB_KEY_KP_Next:
        return PcKey::keypad3;
    case XKB_KEY_KP_Left:
        return PcKey::keypad4;
    case XKB_KEY_KP_Begin:
        return PcKey::keypad5;
    case XKB_KEY_KP_Right:
        return PcKey::keypad6;
    case XKB_KEY_KP_Home:
        return PcKey::keypad7;
    case XKB_KEY_KP_Up:
        return PcKey::keypad8;
    case XKB_KEY_KP_Prior:
        return PcKey::keypad9;
    case XKB_KEY_KP_Decimal:
    case XKB_KEY_KP_Delete:
        return PcKey::keypadPeriod;
    case XKB_KEY_KP_Enter:
        return PcKey::keypadEnter;
    case XKB_KEY_Return:
        return PcKey::enter;
    case XKB_KEY_Escape:
        return PcKey::escape;
    case XKB_KEY_BackSpace:
        return PcKey::backspace;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
        return PcKey::tab;
    case XKB_KEY_Home:
        return PcKey::home;
    case XKB_KEY_Up:
        return PcKey::up;
    case XKB_KEY_Prior:
        return PcKey::pageUp;
    case XKB_KEY_Left:
        return PcKey::left;
    case XKB_KEY_Right:
        return PcKey::right;
    case XKB_KEY_End:
        return PcKey::end;
    case XKB_KEY_Down:
        return PcKey::down;
    case XKB_KEY_Next:
        return PcKey::pageDown;
    case XKB_KEY_Insert:
        return PcKey::insert;
    case XKB_KEY_Delete:
        return PcKey::deleteKey;
    case XKB_KEY_Pause:
    case XKB_KEY_Break:
        return PcKey::pause;
    case XKB_KEY_Scroll_Lock:
        return PcKey::scrollLock;
    default:
        return PcKey::other;
    }
}

// The ranges follow the order of the keysym values: the first runs from Shift over Ctrl, Caps
// Lock, Meta, Alt and Super to Hyper, the second covers the ISO level and group keys.
bool isModifier(xkb_keysym_t symbol) {
    return (symbol >= XKB_KEY_Shift_L && symbol <= XKB_KEY_Hyper_R) ||
           (symbol >= XKB_KEY_ISO_Lock && symbol <= XKB_KEY_ISO_Level5_Lock) ||
           symbol == XKB_KEY_Num_Lock || symbol == XKB_KEY_Mode_switch;
}

} // namespace

// The place wins over the symbol: on a French layout the key AD01 types an a but still counts as
// q. Keys outside the letter and digit rows, such as the arrows, are told by their symbol.
PcKey pcKeyOf(std::string_view keyName, xkb_keysym_t firstSymbol) {
    const PcKey place = placeNamed(keyName);
    return place != PcKey::other ? place : keyOfSymbol(firstSymbol);
}

WaylandKeyboard::~WaylandKeyboard() {
    dropKeymap();
    if (context_) xkb_context_unref(context_);
}

// The repeat ends too, as its key code has a meaning only in the keymap being dropped. The held
// Alt and Ctrl stay noted.
void WaylandKeyboard::dropKeymap() {
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    state_ = nullptr;
    keymap_ = nullptr;
    repeating_.reset();
}

// The descriptor is left open for the caller to close. Any failure also drops the keymap used
// before.
bool WaylandKeyboard::setKeymap(int fd, std::uint32_t size) {
    // Version 7 of the protocol asks for a private mapping; a shared one is refused there.
    void* text = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    if (text == MAP_FAILED) {
        dropKeymap();
        return false;
    }
    // The text ends at its zero, or fills the file.
    const char* chars = static_cast<const char*>(text);
    std::size_t length = 0;
    while (length < size && chars[length] != '\0')
        ++length;
    // The text is parsed before the mapping goes, since the view points into it.
    const bool read = setKeymapText(std::string_view(chars, length));
    munmap(text, size);
    return read;
}

bool WaylandKeyboard::setKeymapText(std::string_view text) {
    dropKeymap();
    if (!context_) context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context_) return false;
    // xkbcommon reads up to a terminating zero, which a string_view need not have.
    const std::string copy(text);
    keymap_ = xkb_keymap_new_from_string(context_, copy.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                         XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap_) state_ = xkb_state_new(keymap_);
    // Keymap and state exist together or not at all, so the other methods can test state_ alone
    // before using both.
    if (!state_) dropKeymap();
    return state_ != nullptr;
}

void WaylandKeyboard::setModifiers(std::uint32_t depressed, std::uint32_t latched,
                                   std::uint32_t locked, std::uint32_t group) {
    if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

void WaylandKeyboard::setRepeat(int rate, int delayMs) {
    rate_ = rate;
    delayMs_ = delayMs;
    // repeatDue divides by the rate, so no repeat may stay armed once it is zero or less.
    if (rate_ <= 0) repeating_.reset();
}

// Keys let go while another window has the keyboard are not reported here, so what was held is
// forgotten rather than left stuck.
void WaylandKeyboard::leave() {
    repeating_.reset();
    leftAltHeld_ = false;
    rightAltHeld_ = false;
    ctrlHeld_ = 0;
}

KeyResult WaylandKeyboard::translate(std::uint32_t key) const {
    KeyResult result;
    if (!state_) return result;
    const xkb_keycode_t code = key + xkbOffset;
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(state_, code);
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, code);
    const xkb_keysym_t* symbols = nullptr;
    // Level 0 is the key without Shift: for Shift+A the symbol is A but first is a, so the key and
    // its letter do not depend on Shift.
    const int count = xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &symbols);
    const xkb_keysym_t first = count > 0 ? symbols[0] : symbol;
    // A modifier alone returns with isPress false, which also keeps press from touching a running
    // repeat.
    if (isModifier(first)) return result;
    const char* name = xkb_keymap_key_get_name(keymap_, code);

    KeyPress press;
    press.key = pcKeyOf(name ? name : "", first);
    if (first >= XKB_KEY_a && first <= XKB_KEY_z)
        press.letter = static_cast<char>('a' + (first - XKB_KEY_a));
    // The compositor's modifiers, or the modifier keys seen held: some compositors (weston on
    // X11) send no modifiers at all.
    press.modifiers.ctrl =
        ctrlHeld_ > 0 ||
        xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
    // Alt as the keymap has it (an AltGr key gives a level of its own instead), but not the
    // right Alt alone, which types text on layouts that keep it as Alt.
    press.modifiers.alt =
        leftAltHeld_ ||
        (!rightAltHeld_ &&
         xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0);
    press.modifiers.numLock =
        xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_NUM, XKB_STATE_MODS_EFFECTIVE) > 0;
    // The Break symbol is Ctrl+Pause already, as X and a virtual keyboard send it.
    if (symbol == XKB_KEY_Break) press.modifiers.ctrl = true;

    result.isPress = true;
    result.switchesScreen =
        press.modifiers.alt && (press.key == PcKey::enter || press.key == PcKey::keypadEnter);
    // Leaves press and text empty, so Alt+Enter reaches the window without becoming a key event.
    if (result.switchesScreen) return result;
    result.press = translateKeyPress(press);
    // With Ctrl a key types no text (the keymap's own text is a control character, which
    // types nothing either), also where only the Ctrl key was seen held.
    if (press.modifiers.ctrl) return result;
    char text[64];
    const int length = xkb_state_key_get_utf8(state_, code, text, sizeof text);
    // The length returned is the one the text needs, so 64 or more means that it was cut off, and
    // it is dropped whole.
    if (length > 0 && length < static_cast<int>(sizeof text))
        result.text = translateText(std::string_view(text, static_cast<std::size_t>(length)),
                                    press.modifiers);
    return result;
}

xkb_keysym_t WaylandKeyboard::firstSymbol(std::uint32_t key) const {
    if (!state_) return XKB_KEY_NoSymbol;
    const xkb_keycode_t code = key + xkbOffset;
    const xkb_keysym_t* symbols = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(
        keymap_, code, xkb_state_key_get_layout(state_, code), 0, &symbols);
    return count > 0 ? symbols[0] : XKB_KEY_NoSymbol;
}

void WaylandKeyboard::noteModifierKey(std::uint32_t key, bool down) {
    switch (firstSymbol(key)) {
    case XKB_KEY_Alt_L:
        leftAltHeld_ = down;
        break;
    case XKB_KEY_Alt_R:
        rightAltHeld_ = down;
        break;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
        // With both Ctrl keys down the count is 2, and letting one go still leaves Ctrl held. The
        // floor of 0 covers the release of a key whose press was not seen here.
        ctrlHeld_ = std::max(0, ctrlHeld_ + (down ? 1 : -1));
        break;
    default:
        break;
    }
}

KeyResult WaylandKeyboard::press(std::uint32_t key, Clock::time_point now) {
    noteModifierKey(key, true);
    KeyResult result = translate(key);
    // A newly pressed repeating key takes the repeat over from the one before; one that does not
    // repeat, or Alt+Enter, ends it.
    if (result.isPress && !result.switchesScreen && rate_ > 0 && keymap_ &&
        xkb_keymap_key_repeats(keymap_, key + xkbOffset)) {
        repeating_ = key;
        repeatAt_ = now + std::chrono::milliseconds(delayMs_);
    } else if (result.isPress) {
        repeating_.reset();
    }
    return result;
}

void WaylandKeyboard::release(std::uint32_t key) {
    noteModifierKey(key, false);
    // Letting go of an earlier key does not stop the repeat of a later one still held.
    if (repeating_ == key) repeating_.reset();
}

std::optional<WaylandKeyboard::Clock::time_point> WaylandKeyboard::nextRepeat() const {
    if (!repeating_) return std::nullopt;
    return repeatAt_;
}

std::optional<KeyResult> WaylandKeyboard::repeatDue(Clock::time_point now) {
    if (!repeating_ || now < repeatAt_) return std::nullopt;
    // A rate of 25 gives 40 ms. The rate is above zero here, because press arms no repeat
    // otherwise and setRepeat cancels it.
    const auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate_));
    // Counted from the time the repeat was due, not from now, so that late wake-ups do not add up
    // to a slower rate.
    repeatAt_ = nextDeadline(repeatAt_, interval, now);
    // Translated anew each time, so a Shift pressed or let go during the repeat changes the text
    // that follows.
    return translate(*repeating_);
}

} // namespace wormfall
