// A frame change as rendering a sequence meets it: LoadFrameForTime to the next frame of a
// sequence held in memory, then one filtered lookup, which makes the bitmap rebuild its filter
// (mip pyramid or summed-area table) over the newly separated pixels. So one iteration is the
// frame move, the field separation and the filter's rebuild.
//
// The sequence is held in memory by the host's decoded-frame cache: every frame is decoded once
// before the measurement, so a frame move costs the copy of a decoded frame, not a decode. The
// frames together exceed the last-level cache, so every move starts cold.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "bench/bench_images.h"
#include "bench/benchmark_registry.h"
#include "bench/cold_frames.h"
#include "bench/frame_size.h"
#include "bench/module_setup.h"
#include "bench/shared_data.h"
#include "host/ticks.h"
#include "minihost/bmm/decoded_frame_cache.h"
#include "tests/support/texture_probe.h"

namespace bench {
namespace {

constexpr int kMinimumFrames = 3;

struct FrameChangeData : SharedData {
  FieldTexturePtr texture;
  int frames = 0;
  int shown = 0;  // the frame the texture holds now
  std::string error;
};

std::unique_ptr<FrameChangeData> LoadSequence(FrameSize size) {
  auto data = std::make_unique<FrameChangeData>();
  data->frames = std::max(kMinimumFrames, ColdFrameCount(size.Bytes()));
  // The host's cache keeps what it held and grows by the sequence, so that every frame of it
  // stays decoded while the other benchmarks load their images too.
  minihost::bmm::DecodedFrameCache& cache = minihost::bmm::FrameCache();
  const std::size_t held = static_cast<std::size_t>(data->frames) * size.Bytes();
  const std::size_t budget = cache.SetBudget(SIZE_MAX);  // answers the budget, drops nothing
  cache.SetBudget(budget + held);
  std::string list = PatternSequence(size, data->frames);
  data->texture = NewFieldTexture();
  data->texture->SetMapName(list.c_str());
  // Every frame once, so that each is decoded and held before the measurement.
  for (int frame = data->frames - 1; frame >= 0; --frame) {
    if (data->texture->LoadFrameForTime(frame * GetTicksPerFrame()) != kBmmOk) {
      data->error = "the texture did not load frame " + std::to_string(frame) + " of " + list;
      return data;
    }
  }
  return data;
}

void BM_FrameChange(benchmark::State& state, FrameSize size, int32_t filterMode) {
  // The bitmap, and the summed-area table's 16 bytes or the pyramid's third per pixel; the
  // frames themselves are the host's decoded-frame cache's.
  const std::size_t bytes = 3 * size.Bytes() + size.Bytes() / 3;
  auto& data = Shared<FrameChangeData>(BenchmarkName("sequence", size), bytes, [=] {
    return LoadSequence(size);
  });
  if (!data.error.empty()) {
    state.SkipWithError(data.error.c_str());
    return;
  }
  VideoFieldMap& texture = *data.texture;
  texture.SetFilterMode(filterMode);
  ShadingContext sc;
  MapSamplerInterface& sampler = TextureProbe::ColorSampler(texture);
  const float du = 1.0f / static_cast<float>(size.width);
  const float dv = 1.0f / static_cast<float>(size.height / 2);
  const std::size_t heldBefore = minihost::bmm::FrameCache().HeldFrames();
  for (auto _ : state) {
    data.shown = data.shown + 1 == data.frames ? 0 : data.shown + 1;
    BitmapStatus status = texture.LoadFrameForTime(data.shown * GetTicksPerFrame());
    RgbaColor c = sampler.FilteredColorAt(sc, 0.5f, 0.5f, du, dv);
    benchmark::DoNotOptimize(c);
    if (status != kBmmOk) {
      state.SkipWithError("a frame move failed");
      break;
    }
  }
  if (minihost::bmm::FrameCache().HeldFrames() < heldBefore) {
    state.SetLabel("frames left the decoded-frame cache: decodes included");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(size.Bytes()));
}

}  // namespace

void RegisterFrameChangeBenchmarks(FrameSize size) {
  Register(BenchmarkName("BM_FrameChange", size, "pyramidal"), benchmark::kMicrosecond,
           BM_FrameChange, size, kFilterPyramidal);
  Register(BenchmarkName("BM_FrameChange", size, "sat"), benchmark::kMicrosecond, BM_FrameChange,
           size, kFilterSummedArea);
}

}  // namespace bench
