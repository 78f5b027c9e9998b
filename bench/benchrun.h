// What the benchmarks share: a size switch (sizes the CI run can afford by default, the full ones
// with --full) and the timing of one pass, so that a benchmark can put two sizes, or a pass and a
// plain memcpy, side by side in one run and report their ratio.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

namespace bench {

// Whether --full was given (it is taken out of the arguments before Google Benchmark reads them).
inline bool& FullSize() {
    static bool full = false;
    return full;
}

// The fastest of `reps` runs of `pass`, in seconds: the least disturbed by other work on the machine.
template <typename Pass> double BestSeconds(int reps, Pass pass) {
    double best = 1e300;
    for (int i = 0; i < reps; ++i) {
        auto start = std::chrono::steady_clock::now();
        pass();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// A plain copy of `bytes` bytes between buffers already in memory, the floor of any pass over them.
inline double MemcpySeconds(size_t bytes, int reps) {
    std::string from(bytes, 'x'), to(bytes, 'y');
    return BestSeconds(reps, [&] {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    });
}

// One iteration timing `seconds(n)` and `seconds(2n)`: the first is the iteration's time, `what`
// counts n, and t2N/tN is their ratio (about 2 when the work is linear in n).
template <typename Seconds>
void Doubling(benchmark::State& state, const char* what, int n, Seconds seconds) {
    for (auto _ : state) {
        const double once = seconds(n), twice = seconds(2 * n);
        state.SetIterationTime(once);
        state.counters[what] = n;
        state.counters["t2N/tN"] = twice / once;
    }
}

inline int Main(int argc, char** argv) {
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--full") == 0)
            FullSize() = true;
        else
            argv[kept++] = argv[i];
    }
    benchmark::Initialize(&kept, argv);
    if (benchmark::ReportUnrecognizedArguments(kept, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench

#define BENCH_MAIN()                                                                                         \
    int main(int argc, char** argv) {                                                                        \
        return bench::Main(argc, argv);                                                                      \
    }
