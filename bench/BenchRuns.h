#pragma once
// What several benchmark programs share about their runs: reading this process's memory figures
// and registering a run that times itself.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

// A "Vm...:" line of /proc/self/status ("VmHWM", "VmRSS"), in bytes; 0 when it is missing.
double StatusBytes(const std::string& field);

// A run in milliseconds whose time each iteration sets itself (SetIterationTime).
template <class... Args>
benchmark::internal::Benchmark* RegisterTimed(const char* name, Args&&... args) {
    return benchmark::RegisterBenchmark(name, std::forward<Args>(args)...)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}
