// The benchmark suites of the program. Each Register* function adds its benchmarks under the
// names that the ratio table and other tools read; main() calls them in the order they run.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

namespace bench {

// Registers fn(state, args...) under exactly `name` (no suffixes), reported in `unit`.
template <typename Fn, typename... Args>
void Register(const std::string& name, benchmark::TimeUnit unit, Fn fn, Args... args) {
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) { fn(state, args...); })
      ->Unit(unit);
}

void RegisterCopyBenchmarks();
void RegisterRawReadBenchmarks();

}  // namespace bench
