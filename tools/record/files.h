// Writing the recorder's outputs: a whole file at once, and the --out directory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace wormfall {

// Each returns an empty string, or the reason it could not be done.
std::string writeFile(const std::string& path, std::span<const std::uint8_t> bytes);
std::string writeFile(const std::string& path, std::string_view text);
std::string makeDirectory(const std::string& path); // with its parents; fine when it exists

} // namespace wormfall
