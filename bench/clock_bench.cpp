// How fast the core is at the moment of the run, to read the other figures by: a chain of
// dependent adds runs at one add per clock cycle on a core of its own, and slower when the
// core's clock drops or a neighbour on a shared machine takes part of it.
#include <benchmark/benchmark.h>

#include <cstdint>

namespace wormfall {
namespace {

#if defined(__x86_64__)
void coreClock(benchmark::State& state) {
    constexpr int chain = 1000;
    std::uint64_t x = 0;
    for (auto _ : state)
        for (int k = 0; k < chain; ++k)
            asm volatile("add $1, %0" : "+r"(x)); // each add waits for the one before
    benchmark::DoNotOptimize(x);
    state.counters["Gadds"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * chain * 1e-9, benchmark::Counter::kIsRate);
}
BENCHMARK(coreClock);
#endif

} // namespace
} // namespace wormfall
