// The key names the recorder's --key option takes, turned into the key texts the keyboard buffer
// holds: one character, or a zero character and the PC's scan code for an extended key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wormfall {

struct NamedKey {
    std::string text;     // the key text; empty for break
    bool isBreak = false; // Ctrl+Break
};

// A single printable character stands for itself; longer words are names (up, f1, alt-x,
// ctrl-c, break ...), in any letter case, as platform/keyboard/pcKeys.h names the keys, and give
// what that press gives on the real keyboard. Nothing when the word is neither.
std::optional<NamedKey> keyFromName(std::string_view name);

} // namespace wormfall
