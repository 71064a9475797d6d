// Checks the worm step's own cosine and sine against the library's: for every single below
// 2^20 in size, both signs, cosSinSingle must give exactly the singles cosSingle and sinSingle
// give.
#include "screen/singleTrig.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    using namespace wormfall;
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one.
    const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1]))
                                      : std::max(1u, std::thread::hardware_concurrency());
    // Patterns of non-negative singles rise with their value, so counting up to the limit's
    // pattern visits each single below it.
    const std::uint32_t end = std::bit_cast<std::uint32_t>(fastTrigLimit); // |x| below the limit
    std::atomic<long> checked{0}, wrong{0}, toLibrary{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // Each thread counts in its own variables and adds them to the shared totals once, at
            // its end.
            long done = 0, bad = 0, left = 0;
            for (std::uint32_t bits = t; bits < end; bits += threads)
                for (const std::uint32_t sign : {0u, 0x80000000u}) {
                    const float x = std::bit_cast<float>(bits | sign);
                    const CosSin fast = cosSinSingle(x);
                    const float c = cosSingle(x), s = sinSingle(x);
                    // Bits are compared, not values, because 0.0 and -0.0 compare equal as floats.
                    if (std::bit_cast<std::uint32_t>(fast.cos) != std::bit_cast<std::uint32_t>(c) ||
                        std::bit_cast<std::uint32_t>(fast.sin) != std::bit_cast<std::uint32_t>(s)) {
                        // The limit of ten lines is per thread; %a shows the values exactly.
                        if (bad < 10)
                            std::printf("differs at %a: cos %a / %a, sin %a / %a\n",
                                        static_cast<double>(x), static_cast<double>(fast.cos),
                                        static_cast<double>(c), static_cast<double>(fast.sin),
                                        static_cast<double>(s));
                        ++bad;
                    }
                    // The reduction and both kernels are run again here only to count the
                    // arguments where sureSingle turns down the cosine or the sine. One that fails
                    // for both counts once.
                    const Reduced a = reduce(x);
                    float unused;
                    if (!sureSingle(kernelCos(a.y), unused) || !sureSingle(kernelSin(a.y), unused))
                        ++left;
                    ++done;
                }
            checked += done;
            wrong += bad;
            toLibrary += left;
        });
    for (std::thread& thread : pool)
        thread.join();
    std::printf("%ld singles checked, %ld differ; %ld had a value left to the library\n",
                checked.load(), wrong.load(), toLibrary.load());
    // Only differing results make the exit status 1; the count left to the library is just
    // reported.
    return wrong.load() == 0 ? 0 : 1;
}
