/*
 * Holds one compile-time row per PcKey with the codes that key puts in the buffer. Small builders
 * fill in just the fields their kind of key needs, and the rest keep their defaults. Lookup by key
 * indexes the table directly, so the rows must stand in the enum's order, which a static_assert
 * checks; lookup by name walks the rows from the top. The table is constant, so a reference to a
 * row's codes stays good for the whole run.
 */
#include "pcKeys.h"

#include <array>

namespace wormfall {
namespace {

using K = PcKey;

struct Row {
    PcKey key; // the row's own key, so that the table's order is checked
    PcKeyCodes codes;
};

// A letter or digit key: what it types comes as text; only Alt gives a code of the key itself.
constexpr Row typing(PcKey key, std::string_view name, unsigned char altScanCode) {
    // The two zeros fill the places of character and scanCode: X becomes {"x", 0, 0, 45}, so a
    // plain press finds no code here and Alt+X finds 45.
    return {key, {name, 0, 0, altScanCode}};
}
constexpr Row character(PcKey key, std::string_view name, unsigned char code) {
    return {key, {name, code}};
}
constexpr Row extended(PcKey key, std::string_view name, unsigned char scanCode) {
    return {key, {name, 0, scanCode}};
}
constexpr Row keypad(PcKey key, PcKey withoutNumLock) {
    // The name stays empty, so pcKeyNamed cannot return a keypad key.
    return {key, {{}, 0, 0, 0, withoutNumLock}};
}
constexpr Row breaking(PcKey key) {
    // PcKey::other is the default again, written out to reach the last field, breaksWithCtrl.
    return {key, {{}, 0, 0, 0, PcKey::other, true}};
}

// Alt's scan codes are the letter keys' places: the Q row from 16, the A row from 30, the Z row
// from 44; the digits' Alt codes run from 120 (1) to 129 (0).
// clang-format off
constexpr std::array<Row, pcKeyCount> table{{
    {K::other, {}},
    typing(K::a, "a", 30), typing(K::b, "b", 48), typing(K::c, "c", 46), typing(K::d, "d", 32),
    typing(K::e, "e", 18), typing(K::f, "f", 33), typing(K::g, "g", 34), typing(K::h, "h", 35),
    typing(K::i, "i", 23), typing(K::j, "j", 36), typing(K::k, "k", 37), typing(K::l, "l", 38),
    typing(K::m, "m", 50), typing(K::n, "n", 49), typing(K::o, "o", 24), typing(K::p, "p", 25),
    typing(K::q, "q", 16), typing(K::r, "r", 19), typing(K::s, "s", 31), typing(K::t, "t", 20),
    typing(K::u, "u", 22), typing(K::v, "v", 47), typing(K::w, "w", 17), typing(K::x, "x", 45),
    typing(K::y, "y", 21), typing(K::z, "z", 44),
    typing(K::digit1, "1", 120), typing(K::digit2, "2", 121), typing(K::digit3, "3", 122),
    typing(K::digit4, "4", 123), typing(K::digit5, "5", 124), typing(K::digit6, "6", 125),
    typing(K::digit7, "7", 126), typing(K::digit8, "8", 127), typing(K::digit9, "9", 128),
    typing(K::digit0, "0", 129),
    extended(K::f1, "f1", 59), extended(K::f2, "f2", 60), extended(K::f3, "f3", 61),
    extended(K::f4, "f4", 62), extended(K::f5, "f5", 63), extended(K::f6, "f6", 64),
    extended(K::f7, "f7", 65), extended(K::f8, "f8", 66), extended(K::f9, "f9", 67),
    extended(K::f10, "f10", 68), extended(K::f11, "f11", 133), extended(K::f12, "f12", 134),
    keypad(K::keypad1, K::end), keypad(K::keypad2, K::down), keypad(K::keypad3, K::pageDown),
    keypad(K::keypad4, K::left), {K::keypad5, {}}, keypad(K::keypad6, K::right),
    keypad(K::keypad7, K::home), keypad(K::keypad8, K::up), keypad(K::keypad9, K::pageUp),
    keypad(K::keypad0, K::insert), keypad(K::keypadPeriod, K::deleteKey),
    character(K::keypadEnter, {}, 13),
    character(K::enter, "enter", 13), character(K::escape, "esc", 27),
    character(K::backspace, "backspace", 8), character(K::tab, "tab", 9),
    extended(K::home, "home", 71), extended(K::up, "up", 72), extended(K::pageUp, "pgup", 73),
    extended(K::left, "left", 75), extended(K::right, "right", 77), extended(K::end, "end", 79),
    extended(K::down, "down", 80), extended(K::pageDown, "pgdn", 81),
    extended(K::insert, "ins", 82), extended(K::deleteKey, "del", 83),
    breaking(K::pause), breaking(K::scrollLock),
}};
// clang-format on

constexpr bool inOrder() {
    // A row missing at the end fails too: the array fills its place with key 0, PcKey::other,
    // which matches index 0 alone.
    for (int i = 0; i < pcKeyCount; ++i)
        if (table[static_cast<std::size_t>(i)].key != static_cast<PcKey>(i)) return false;
    return true;
}
static_assert(inOrder(), "the table's rows follow PcKey's order");

} // namespace

const PcKeyCodes& pcKeyCodes(PcKey key) {
    // There is no range check, so key must be one of the enumerators, not a number cast from
    // pcKeyCount or above.
    return table[static_cast<std::size_t>(key)].codes;
}

PcKey pcKeyNamed(std::string_view name) {
    // Several rows have an empty name, so an empty name identifies no key.
    if (name.empty()) return PcKey::other;
    // The match is exact, case included: "f1" finds PcKey::f1, "F1" gives other.
    for (const Row& row : table)
        if (row.codes.name == name) return row.key;
    return PcKey::other;
}

} // namespace wormfall
