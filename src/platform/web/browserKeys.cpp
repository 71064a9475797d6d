/*
 * Turns a browser keydown into input by way of the shared keyboard rules. The key's place comes
 * from arithmetic on its code for letters, digits, keypad digits and function keys, and otherwise
 * from a table of names. The press is applied first and any typed text second, and a break from
 * either is reported to the caller.
 */
#include "browserKeys.h"

#include <array>

namespace wormfall {
namespace {

// "KeyA" .. "KeyZ", "Digit0" .. "Digit9", "F1" .. "F12", "Numpad0" .. "Numpad9": the number
// after the prefix, or -1.
int numberAfter(std::string_view code, std::string_view prefix, int first, int last) {
    if (!code.starts_with(prefix)) return -1;
    const std::string_view rest = code.substr(prefix.size());
    // Two digits are enough for F12, and the limit keeps value at 99 or below.
    if (rest.empty() || rest.size() > 2) return -1;
    int value = 0;
    for (const char c : rest) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    // Without this F01 would read as 1 and pass for F1.
    if (rest.size() == 2 && rest[0] == '0') return -1;
    return value >= first && value <= last ? value : -1;
}

PcKey offset(PcKey first, int by) {
    return static_cast<PcKey>(static_cast<int>(first) + by);
}

struct Named {
    std::string_view code;
    PcKey key;
};
constexpr std::array<Named, 18> namedKeys{{
    {"Enter", PcKey::enter},
    {"NumpadEnter", PcKey::keypadEnter},
    {"NumpadDecimal", PcKey::keypadPeriod},
    {"Escape", PcKey::escape},
    {"Backspace", PcKey::backspace},
    {"Tab", PcKey::tab},
    {"Home", PcKey::home},
    {"ArrowUp", PcKey::up},
    {"PageUp", PcKey::pageUp},
    {"ArrowLeft", PcKey::left},
    {"ArrowRight", PcKey::right},
    {"End", PcKey::end},
    {"ArrowDown", PcKey::down},
    {"PageDown", PcKey::pageDown},
    {"Insert", PcKey::insert},
    {"Delete", PcKey::deleteKey},
    {"Pause", PcKey::pause},
    {"ScrollLock", PcKey::scrollLock},
}};

} // namespace

PcKey pcKeyOfCode(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return offset(PcKey::a, code[3] - 'A');
    // PcKey's digits run 1 .. 9, 0, as the keys lie on the keyboard.
    if (const int digit = numberAfter(code, "Digit", 0, 9); digit >= 0)
        return offset(PcKey::digit1, (digit + 9) % 10);
    // Numpad7 gives (7 + 9) % 10 = 6, six places past keypad1. NumpadEnter has no number after the
    // prefix, so it gets -1 here and is found in the table.
    if (const int digit = numberAfter(code, "Numpad", 0, 9); digit >= 0)
        return offset(PcKey::keypad1, (digit + 9) % 10);
    if (const int number = numberAfter(code, "F", 1, 12); number >= 0)
        return offset(PcKey::f1, number - 1);
    for (const Named& named : namedKeys)
        if (named.code == code) return named.key;
    return PcKey::other;
}

bool applyBrowserKey(const BrowserKey& event, Input& input) {
    char letter = 0;
    // The size counts bytes, so a character of several bytes gets no letter but is still typed
    // below.
    if (event.key.size() == 1) {
        const char c = event.key[0];
        if (c >= 'a' && c <= 'z') letter = c;
        if (c >= 'A' && c <= 'Z') letter = static_cast<char>(c - 'A' + 'a');
    }
    const KeyPress press{pcKeyOfCode(event.code), letter, event.modifiers};
    bool breakSeen = applyKeyAction(translateKeyPress(press), input);
    // With |= the text is applied even when the press already asked for a break; || would skip it.
    if (!event.key.empty() && !event.modifiers.ctrl)
        breakSeen |= applyKeyAction(translateText(event.key, event.modifiers), input);
    return breakSeen;
}

} // namespace wormfall
