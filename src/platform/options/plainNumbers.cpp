/*
 * Checks the characters first and converts after, so that from_chars never sees a form the plain
 * notation excludes.
 */
#include "plainNumbers.h"

#include <algorithm>
#include <charconv>

namespace wormfall {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<long long> plainWholeNumber(std::string_view text, long long low, long long high) {
    // from_chars alone would take "-5" or stop quietly after the 12 of "12x".
    if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit)) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too long for long long comes back as an error, not a wrapped value.
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<double> plainDecimal(std::string_view text, double low, double below) {
    const auto digits = std::count_if(text.begin(), text.end(), isDigit);
    const auto points = std::count(text.begin(), text.end(), '.');
    // One digit is enough, on either side of the point: "5." and ".5" pass, "." does not.
    if (digits == 0 || points > 1 || digits + points != static_cast<long>(text.size()))
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc{} || end != text.data() + text.size() || !(value >= low) ||
        !(value < below))
        return std::nullopt;
    return value;
}

} // namespace wormfall
