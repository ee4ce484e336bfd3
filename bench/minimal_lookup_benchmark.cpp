// The least a lookup through the host's sampler interface can do: a virtual call with u and v,
// the cell of the field's band that they fall in (coordinates taken modulo 1), one 16-bit RGBA
// read and the conversion to floats. The field sampler is measured against this rather than
// against a bare array read, which skips the call and the arithmetic that the interface itself
// asks for.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/benchmark_registry.h"
#include "bench/frame_size.h"
#include "bench/lookup_pattern.h"
#include "bench/minimal_sampler.h"
#include "bench/shared_data.h"
#include "bench/test_pattern.h"
#include "host/shading.h"

namespace bench {
namespace {

constexpr float kChannelScale = 1.0f / 65536.0f;

struct MinimalData : SharedData {
  std::vector<BMM_Color_64> pixels;
  LookupPattern pattern;
  std::unique_ptr<MapSamplerInterface> sampler;
  std::string error;
};

// The sampler must read the texels the raw read and the field sampler read.
std::string CheckTexels(MinimalData& data) {
  ShadingContext sc;
  const LookupPattern& p = data.pattern;
  for (std::size_t i = 0; i < p.Count(); ++i) {
    const RgbaColor c = data.sampler->ColorAt(sc, p.u[i], p.v[i]);
    const BMM_Color_64& expected = data.pixels[p.fieldTexel[i]];
    if (c.r != expected.r * kChannelScale || c.g != expected.g * kChannelScale ||
        c.b != expected.b * kChannelScale) {
      return "the minimal sampler reads another texel than the raw read at lookup " +
             std::to_string(i);
    }
  }
  return {};
}

void BM_MinimalLookup(benchmark::State& state, FrameSize size, LookupOrder order) {
  const std::size_t bytes = 2 * size.Bytes();
  auto& data =
      Shared<MinimalData>(BenchmarkName("minimal", size, LookupOrderName(order)), bytes, [=] {
        auto made = std::make_unique<MinimalData>();
        made->pixels = PatternFrame(size, 0);
        made->pattern = MakeLookupPattern(size, order);
        made->sampler = MakeMinimalSampler(made->pixels.data(), size.width, size.height);
        made->error = CheckTexels(*made);
        return made;
      });
  if (!data.error.empty()) {
    state.SkipWithError(data.error.c_str());
    return;
  }
  ShadingContext sc;
  // Through the interface, as the coordinate generator calls a sampler.
  MapSamplerInterface* sampler = data.sampler.get();
  benchmark::DoNotOptimize(sampler);
  const float* u = data.pattern.u.data();
  const float* v = data.pattern.v.data();
  const std::size_t count = data.pattern.Count();
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) {
      RgbaColor c = sampler->ColorAt(sc, u[i], v[i]);
      benchmark::DoNotOptimize(c);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(count));
}

}  // namespace

void RegisterMinimalLookupBenchmark(FrameSize size, LookupOrder order) {
  Register(BenchmarkName("BM_MinimalLookup", size, LookupOrderName(order)),
           benchmark::kMicrosecond, BM_MinimalLookup, size, order);
}

}  // namespace bench
