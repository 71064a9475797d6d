// The desktop side of the web build's trig check (check-web-trig.sh):
//   trigDigest digests END THREADS EVERY  one line per run of singles below the bit pattern END
//                                         (every EVERY-th run): sign, run, the three digests
//   trigDigest values SIGN RUN      that run's values, 24 bytes per single, on standard output
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "trigDigest.h"

namespace {

using namespace wormfall;

// The last run may be cut short: with end 0x180000, run 1 stops there and not at 0x200000.
std::uint32_t runEnd(std::uint32_t run, std::uint32_t end) {
    return std::min(end, (run + 1) * trigChunkBits);
}

int printDigests(std::uint32_t end, unsigned threads, std::uint32_t every) {
    // Rounded up so that a partial last run counts too: end 0x180000 gives 2 runs.
    const std::uint32_t runsPerSign = (end + trigChunkBits - 1) / trigChunkBits;
    // The first half holds the runs without the sign bit, the second half the same runs with it.
    std::vector<TrigDigest> digests(2 * runsPerSign);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // With 4 threads and every 2, thread 1 takes entries 2, 10, 18 and so on. No two
            // threads share an entry and the vector keeps its size, so no lock is needed.
            for (std::uint32_t i = t * every; i < digests.size(); i += threads * every) {
                const std::uint32_t run = i % runsPerSign;
                digests[i] = digestTrig(run * trigChunkBits, runEnd(run, end),
                                        i < runsPerSign ? 0u : 0x80000000u);
            }
        });
    for (std::thread& thread : pool)
        thread.join();
    // Printing waits for the joins and goes by index, so the output order does not depend on the
    // threads. The step matches the workers', which passes over the entries left at zero.
    for (std::uint32_t i = 0; i < digests.size(); i += every)
        std::printf("%u %u %016llx %016llx %016llx\n", i < runsPerSign ? 0u : 1u, i % runsPerSign,
                    static_cast<unsigned long long>(digests[i].library),
                    static_cast<unsigned long long>(digests[i].fast),
                    static_cast<unsigned long long>(digests[i].lanes));
    return 0;
}

// Any nonzero sign selects the negative singles, so the sign and run columns of a digest line can
// be given back as they are. The run is cut at finiteEnd, not at the END given for the digests.
int writeValues(std::uint32_t sign, std::uint32_t run) {
    std::vector<std::uint32_t> v(6 * trigBlock);
    const std::uint32_t end = runEnd(run, finiteEnd);
    for (std::uint32_t from = run * trigChunkBits; from < end; from += trigBlock) {
        const std::uint32_t count = std::min(trigBlock, end - from);
        trigValues(from, count, sign ? 0x80000000u : 0u, v.data());
        std::fwrite(v.data(), sizeof v[0], 6 * count, stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Base 0 lets END be written in hexadecimal. THREADS and EVERY are raised to at least 1, since
    // a step of zero would keep the loops from advancing.
    if (argc == 5 && std::strcmp(argv[1], "digests") == 0)
        return printDigests(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0)),
                            std::max(1u, static_cast<unsigned>(std::atoi(argv[3]))),
                            std::max(1u, static_cast<unsigned>(std::atoi(argv[4]))));
    if (argc == 4 && std::strcmp(argv[1], "values") == 0)
        return writeValues(static_cast<std::uint32_t>(std::atoi(argv[2])),
                           static_cast<std::uint32_t>(std::atoi(argv[3])));
    std::fprintf(stderr, "usage: trigDigest digests END THREADS EVERY | values SIGN RUN\n");
    return 2;
}
