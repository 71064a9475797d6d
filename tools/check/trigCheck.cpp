// Checks the worm step's own cosine and sine against the library's: for every single below
// 2^20 in size, both signs, every path of cosSinSingles this processor has (one at a time, and
// in vector lanes) must give exactly the singles cosSingle and sinSingle give.
#include "screen/singleTrig.h"
#include "screen/singleTrigLanes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// Runs through the bit patterns below the limit on a pool of threads and compares results bit for
// bit. The threads share one counter and claim blocks from it; for a block and a sign, each works
// out the library's cosines and sines once, then holds every available path against them. Tallies
// stay local to a thread until its blocks run out, then go into the atomic totals, which are read
// after the joins. The exit status is 0 when no result differs, 1 otherwise.
int main(int argc, char** argv) {
    using namespace wormfall;
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one thread.
    const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1]))
                                      : std::max(1u, std::thread::hardware_concurrency());
    std::vector<TrigLanes> paths;
    for (const TrigLanes lanes : {TrigLanes::one, TrigLanes::two, TrigLanes::four})
        if (trigLanesAvailable(lanes)) paths.push_back(lanes);
    // Non-negative singles sort in the same order as their bit patterns, so counting integers from
    // 0 up to this one visits each magnitude below the limit once.
    const std::uint32_t end = std::bit_cast<std::uint32_t>(fastTrigLimit); // |x| below the limit
    constexpr std::uint32_t chunk = 4096; // arguments of one sign handed to the paths at once
    std::atomic<std::uint32_t> next{0};
    std::atomic<long> checked{0}, wrong{0}, toLibrary{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            long done = 0, bad = 0, left = 0;
            std::array<float, chunk> x, cos, sin, libraryCos, librarySin;
            // fetch_add hands each block to one thread only. A start at or past the end stops the
            // thread, so end - from below cannot wrap.
            for (std::uint32_t from; (from = next.fetch_add(chunk)) < end;) {
                const std::uint32_t count = std::min(chunk, end - from);
                for (const std::uint32_t sign : {0u, 0x80000000u}) {
                    for (std::uint32_t k = 0; k < count; ++k) {
                        // Setting the top bit negates the single; pattern 0 thus gives both +0 and
                        // -0.
                        x[k] = std::bit_cast<float>((from + k) | sign);
                        libraryCos[k] = cosSingle(x[k]);
                        librarySin[k] = sinSingle(x[k]);
                        const Reduced a = reduce(x[k]);
                        float unused;
                        // Counted once per argument, even if both the cosine and the sine are
                        // unsure, and whatever the number of paths.
                        if (!sureSingle(kernelCos(a.y), unused) ||
                            !sureSingle(kernelSin(a.y), unused))
                            ++left;
                    }
                    for (const TrigLanes lanes : paths) {
                        cosSinSingles(lanes, std::span(x).first(count), std::span(cos).first(count),
                                      std::span(sin).first(count));
                        // Comparing bits rather than floats tells -0 from +0, which == would take
                        // as equal.
                        for (std::uint32_t k = 0; k < count; ++k)
                            if (std::bit_cast<std::uint32_t>(cos[k]) !=
                                    std::bit_cast<std::uint32_t>(libraryCos[k]) ||
                                std::bit_cast<std::uint32_t>(sin[k]) !=
                                    std::bit_cast<std::uint32_t>(librarySin[k])) {
                                // The cap is per thread, so a run may print up to ten lines for
                                // each one.
                                if (bad < 10)
                                    std::printf("path %d differs at %a: cos %a / %a, sin %a / %a\n",
                                                static_cast<int>(lanes), static_cast<double>(x[k]),
                                                static_cast<double>(cos[k]),
                                                static_cast<double>(libraryCos[k]),
                                                static_cast<double>(sin[k]),
                                                static_cast<double>(librarySin[k]));
                                // Counts per path: an argument that differs on two paths adds 2
                                // here but 1 to done.
                                ++bad;
                            }
                    }
                    done += count;
                }
            }
            checked += done;
            wrong += bad;
            toLibrary += left;
        });
    for (std::thread& thread : pool)
        thread.join();
    std::string lanes;
    for (const TrigLanes path : paths)
        lanes += (lanes.empty() ? "" : ", ") + std::string(path == TrigLanes::one   ? "1"
                                                           : path == TrigLanes::two ? "2"
                                                                                    : "4");
    std::printf("%ld singles checked on each path (%s lanes), %ld differ; %ld had a value left to "
                "the library\n",
                checked.load(), lanes.c_str(), wrong.load(), toLibrary.load());
    // Values left to the library are reported but do not fail the check.
    return wrong.load() == 0 ? 0 : 1;
}
