#pragma once
// The main of a benchmark program that sets its environment first: what BENCHMARK_MAIN does.

#include <benchmark/benchmark.h>

namespace quorcal_bench {

inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace quorcal_bench
