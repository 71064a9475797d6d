// The web side of the trig check: the same digests and values, exported to the node script
// (webTrigCheck.mjs), which runs them on many workers.
#include "trigDigest.h"

#include <initializer_list>

namespace {
// What the last call left, read by the script from memory.
std::uint32_t digests[6];
std::uint32_t values[6 * wormfall::trigBlock];
} // namespace

extern "C" {

[[clang::export_name("digestRun")]] std::uint32_t* digestRun(std::uint32_t first, std::uint32_t end,
                                                             std::uint32_t sign) {
    const wormfall::TrigDigest d = wormfall::digestTrig(first, end, sign);
    int at = 0;
    for (const std::uint64_t digest : {d.library, d.fast, d.lanes}) {
        digests[at++] = static_cast<std::uint32_t>(digest);
        digests[at++] = static_cast<std::uint32_t>(digest >> 32);
    }
    return digests;
}

[[clang::export_name("blockValues")]] std::uint32_t*
blockValues(std::uint32_t first, std::uint32_t count, std::uint32_t sign) {
    wormfall::trigValues(first, count, sign, values);
    return values;
}
}
