#include "keyNames.h"

#include <array>
#include <cctype>
#include <utility>

namespace wormfall {
namespace {

bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}

std::string extended(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

// Alt with a letter gives the scan code of that letter's key position.
int altLetterCode(char letter) {
    constexpr std::array<std::pair<std::string_view, int>, 3> rows{
        {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}}};
    for (const auto& [row, first] : rows) {
        const std::size_t at = row.find(letter);
        if (at != std::string_view::npos) return first + static_cast<int>(at);
    }
    return 0;
}

std::optional<std::string> keyTextFromName(const std::string& name) {
    struct Entry {
        std::string_view name;
        int code;
        bool isExtended;
    };
    constexpr std::array<Entry, 16> named{{{"up", 72, true},
                                           {"down", 80, true},
                                           {"left", 75, true},
                                           {"right", 77, true},
                                           {"home", 71, true},
                                           {"end", 79, true},
                                           {"pgup", 73, true},
                                           {"pgdn", 81, true},
                                           {"ins", 82, true},
                                           {"del", 83, true},
                                           {"f11", 133, true},
                                           {"f12", 134, true},
                                           {"esc", 27, false},
                                           {"enter", 13, false},
                                           {"tab", 9, false},
                                           {"backspace", 8, false}}};
    for (const Entry& entry : named)
        if (entry.name == name)
            return entry.isExtended ? extended(entry.code)
                                    : std::string(1, static_cast<char>(entry.code));

    if (name.size() == 2 && name[0] == 'f' && name[1] >= '1' && name[1] <= '9')
        return extended(59 + (name[1] - '1'));
    if (name == "f10") return extended(68);
    if (name.size() == 6 && name.starts_with("ctrl-") && isLetter(name[5]))
        return std::string(1, static_cast<char>(name[5] - 'a' + 1));
    if (name.size() == 5 && name.starts_with("alt-")) {
        const char c = name[4];
        if (c >= '0' && c <= '9') return extended(c == '0' ? 129 : 120 + (c - '1'));
        if (isLetter(c)) return extended(altLetterCode(c));
    }
    return std::nullopt;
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
    if (lower == "break") return NamedKey{{}, true};
    if (auto text = keyTextFromName(lower)) return NamedKey{*text, false};
    return std::nullopt;
}

} // namespace wormfall
