// nlohmann-json writes a real in Grisu2's text, which for about one single in 700 is longer than
// need be (1.0007542e-06 as 1.0007542000000001e-06). This writes every real of a document the
// library dumped again, in the shortest text that reads back as the same double; all else is
// left as the library wrote it.
#pragma once

#include <string>
#include <string_view>

namespace wormfall {

// json as dumped by nlohmann-json (strings in quotes, with \" for a quote).
std::string withShortestReals(std::string_view json);

} // namespace wormfall
