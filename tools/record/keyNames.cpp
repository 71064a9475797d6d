#include "keyNames.h"

#include <cctype>

#include "platform/keyboard/keyEvents.h"

namespace wormfall {
namespace {

// The press a lower-case name stands for: a key's own name, "alt-" or "ctrl-" with a letter or
// digit, or "break" (Ctrl+Pause).
std::optional<KeyPress> pressNamed(std::string_view name) {
    if (name == "break") return KeyPress{PcKey::pause, 0, {.ctrl = true}};
    KeyModifiers held;
    if (name.starts_with("alt-")) {
        held.alt = true;
        name.remove_prefix(4);
    } else if (name.starts_with("ctrl-")) {
        held.ctrl = true;
        name.remove_prefix(5);
    }
    if ((held.alt || held.ctrl) && name.size() != 1) return std::nullopt;
    const PcKey key = pcKeyNamed(name);
    if (key == PcKey::other) return std::nullopt;
    // The recorder's keyboard prints on each key the letter the key's name is.
    const char letter = name.size() == 1 && name[0] >= 'a' && name[0] <= 'z' ? name[0] : '\0';
    return KeyPress{key, letter, held};
}

} // namespace

std::optional<NamedKey> keyFromName(std::string_view name) {
    if (name.size() == 1) {
        const auto c = static_cast<unsigned char>(name[0]);
        if (c < 0x20 || c > 0x7e) return std::nullopt;
        return NamedKey{std::string(name), false};
    }
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto press = pressNamed(lower);
    if (!press) return std::nullopt;
    // The name types what that press types on the real keyboard: one key, or a break.
    const KeyAction action = translateKeyPress(*press);
    if (action.kind == KeyActionKind::breakKey) return NamedKey{{}, true};
    if (action.kind != KeyActionKind::keys) return std::nullopt; // ctrl-1, say
    const KeyBuffer::Key& key = action.keys[0];
    return NamedKey{std::string(key.code, key.length), false};
}

} // namespace wormfall
