#pragma once
// Runs of a slow benchmark, each one a single pass: five of them (BENCHMARK(…)->Apply(fiveRuns)), reported as their mean,
// median, deviation, minimum and maximum (more with --benchmark_repetitions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace talvenor::bench {

inline void fiveRuns(benchmark::internal::Benchmark* b)
{
    b->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

}  // namespace talvenor::bench
