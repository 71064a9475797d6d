// Numbers on a command line as plain decimals: digits and, for a real, one decimal point. No sign,
// space, hex or octal prefix, exponent, inf or nan, so a number is read the one way it looks
// ("010" is ten).
#pragma once

#include <optional>
#include <string_view>

namespace wormfall {

// A whole number from low to high.
std::optional<long long> plainWholeNumber(std::string_view text, long long low, long long high);

// A real from low up to, but not including, below.
std::optional<double> plainDecimal(std::string_view text, double low, double below);

} // namespace wormfall
