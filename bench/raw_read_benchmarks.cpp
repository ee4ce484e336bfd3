// The floor of a lookup: reading the texels that the samplers read straight from an array, with
// the texel's index already known. A sampler can only add to this (coordinates to a place, the
// field's band, the pixel read through the host's storage, the conversion to floats).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/benchmark_registry.h"
#include "bench/frame_size.h"
#include "bench/lookup_pattern.h"
#include "bench/shared_data.h"
#include "bench/test_pattern.h"

namespace bench {
namespace {

struct RawTexels : SharedData {
  std::vector<BMM_Color_64> pixels;
  LookupPattern pattern;
};

void BM_RawRead(benchmark::State& state, FrameSize size, LookupOrder order) {
  // The frame, and 16 bytes per lookup for the pattern.
  const std::size_t bytes = 2 * size.Bytes();
  auto& data = Shared<RawTexels>(BenchmarkName("raw", size, LookupOrderName(order)), bytes, [=] {
    auto texels = std::make_unique<RawTexels>();
    texels->pixels = PatternFrame(size, 0);
    texels->pattern = MakeLookupPattern(size, order);
    return texels;
  });
  const BMM_Color_64* pixels = data.pixels.data();
  const uint32_t* texel = data.pattern.fieldTexel.data();
  const std::size_t count = data.pattern.Count();
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) {
      BMM_Color_64 pixel = pixels[texel[i]];
      benchmark::DoNotOptimize(pixel);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(count));
}

}  // namespace

void RegisterRawReadBenchmark(FrameSize size, LookupOrder order) {
  Register(BenchmarkName("BM_RawRead", size, LookupOrderName(order)), benchmark::kMicrosecond,
           BM_RawRead, size, order);
}

}  // namespace bench
