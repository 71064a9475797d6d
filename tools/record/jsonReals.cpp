/*
 * Walks the text once, copying strings and everything else that is no number as it stands, and
 * writes a run of number characters again only when it parses whole as a real. Strings are stepped
 * over first, so digits inside a key or text value stay as they were.
 */
#include "jsonReals.h"

#include <charconv>

namespace wormfall {
namespace {

// The e of true and false passes too: std::from_chars refuses it as a number, so it is copied
// unchanged.
bool isNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The string that starts at json[from] (its opening quote), with both quotes; its end.
std::size_t stringEnd(std::string_view json, std::size_t from) {
    std::size_t at = from + 1;
    // A backslash takes the next character along, so an escaped quote does not end the string. On
    // unclosed text that step can pass the end, hence the size returned below.
    while (at < json.size() && json[at] != '"')
        at += json[at] == '\\' ? 2 : 1;
    return at < json.size() ? at + 1 : json.size();
}

} // namespace

std::string withShortestReals(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    for (std::size_t at = 0; at < json.size();) {
        if (json[at] == '"') {
            const std::size_t end = stringEnd(json, at);
            out += json.substr(at, end - at);
            at = end;
            continue;
        }
        if (!isNumberCharacter(json[at])) {
            out += json[at++];
            continue;
        }
        std::size_t end = at;
        while (end < json.size() && isNumberCharacter(json[end]))
            ++end;
        const std::string_view number = json.substr(at, end - at);
        double value = 0;
        const auto read = std::from_chars(number.data(), number.data() + number.size(), value);
        // Whole numbers are exact as they are; only a real is written again.
        if (number.find_first_of(".eE") == std::string_view::npos || read.ec != std::errc{} ||
            read.ptr != number.data() + number.size()) {
            out += number;
        } else {
            // The longest shortest-form double takes 24 characters, so 32 are enough.
            char text[32];
            out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
        }
        at = end;
    }
    return out;
}

} // namespace wormfall
