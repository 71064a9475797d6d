// The web side of the trig check: the same digests, exported to the node script
// (webTrigCheck.mjs), which runs them on many workers.
#include "trigDigest.h"

namespace {
std::uint32_t results[4]; // what the last call left, read by the script from memory
} // namespace

extern "C" {

[[clang::export_name("digestRun")]] std::uint32_t* digestRun(std::uint32_t first, std::uint32_t end,
                                                             std::uint32_t sign) {
    const wormfall::TrigDigest d = wormfall::digestTrig(first, end, sign);
    results[0] = static_cast<std::uint32_t>(d.library);
    results[1] = static_cast<std::uint32_t>(d.library >> 32);
    results[2] = static_cast<std::uint32_t>(d.fast);
    results[3] = static_cast<std::uint32_t>(d.fast >> 32);
    return results;
}

[[clang::export_name("values")]] std::uint32_t* values(std::uint32_t bits) {
    wormfall::trigValues(bits, results);
    return results;
}
}
