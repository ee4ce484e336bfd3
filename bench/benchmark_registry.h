// The benchmark suites of the program. Each Register* function adds benchmarks under the names
// that the ratio table and other tools read; main() calls them in the order they run, the two
// sides of each ratio close together so that a change in the machine's load between them is
// less likely.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "bench/frame_size.h"
#include "bench/lookup_pattern.h"

namespace bench {

// Registers fn(state, args...) under exactly `name` (no suffixes), reported in `unit`.
template <typename Fn, typename... Args>
void Register(const std::string& name, benchmark::TimeUnit unit, Fn fn, Args... args) {
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) { fn(state, args...); })
      ->Unit(unit);
}

// BM_Memcpy and BM_DeinterleaveCopy.
void RegisterCopyBenchmarks(FrameSize size);
void RegisterSeparateFieldsBenchmark(FrameSize size);
// BM_FrameChange, pyramidal and summed area.
void RegisterFrameChangeBenchmarks(FrameSize size);
void RegisterRawReadBenchmark(FrameSize size, LookupOrder order);
// BM_MinimalLookup: the least a lookup through the sampler interface does.
void RegisterMinimalLookupBenchmark(FrameSize size, LookupOrder order);
// BM_SamplerLookup and BM_PlainMapLookup.
void RegisterPlainLookupBenchmarks(FrameSize size, LookupOrder order);
// BM_FilteredLookup, pyramidal and summed area, and BM_EvalColor.
void RegisterShadingBenchmarks(FrameSize size);
// BM_RenderField with the field map and with the plain map.
void RegisterRenderFieldBenchmarks(FrameSize size);

}  // namespace bench
