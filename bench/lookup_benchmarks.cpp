// Lookups per shaded sample: the field sampler's plain lookup against the host's plain bitmap
// map's (same generator-free call through the sampler interface, same pixel reads, no band
// arithmetic), the field sampler's filtered lookups, and the whole colour evaluation of the
// texture (generator, sampler, output stage). All read a loaded, separated 16-bit RGBA frame.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_images.h"
#include "bench/benchmark_registry.h"
#include "bench/frame_size.h"
#include "bench/lookup_pattern.h"
#include "bench/module_setup.h"
#include "bench/shared_data.h"
#include "minihost/plainmap/plain_samplers.h"
#include "tests/support/texture_probe.h"

namespace bench {
namespace {

constexpr float kChannelScale = 1.0f / 65536.0f;

struct LookupData : SharedData {
  FieldTexturePtr field;
  PlainMapPtr plain;
  // The plain map's own lookup code on the plain map's bitmap.
  minihost::PlainColorSampler plainSampler;
  LookupPattern pattern;
  std::string error;
};

bool SameColour(const RgbaColor& c, const BMM_Color_64& p) {
  return c.r == p.r * kChannelScale && c.g == p.g * kChannelScale && c.b == p.b * kChannelScale;
}

BMM_Color_64 StoredPixel(Bitmap* bitmap, FrameSize size, uint32_t texel) {
  BMM_Color_64 pixel;
  bitmap->Storage()->ReadPixels(static_cast<int>(texel % size.width),
                               static_cast<int>(texel / size.width), 1, &pixel);
  return pixel;
}

// Checks that both samplers read the texels the raw read reads, so the ratios compare like
// with like; answers what differs, or nothing.
std::string CheckTexels(LookupData& data) {
  ShadingContext sc;
  const LookupPattern& p = data.pattern;
  MapSamplerInterface& field = TextureProbe::ColorSampler(*data.field);
  for (std::size_t i = 0; i < p.Count(); ++i) {
    RgbaColor fromField = field.ColorAt(sc, p.u[i], p.v[i]);
    if (!SameColour(fromField,
                    StoredPixel(TextureProbe::GetBitmap(*data.field), p.frame, p.fieldTexel[i]))) {
      return "the field sampler reads another texel than the raw read at lookup " +
             std::to_string(i);
    }
    RgbaColor fromPlain = data.plainSampler.ColorAt(sc, p.u[i], p.v[i]);
    if (!SameColour(fromPlain, StoredPixel(data.plain->GetBitmap(), p.frame, p.frameTexel[i]))) {
      return "the plain sampler reads another texel than expected at lookup " + std::to_string(i);
    }
  }
  return {};
}

LookupData& Lookups(FrameSize size, LookupOrder order) {
  // Two bitmaps, the filter tables of one, and 16 bytes per lookup for the pattern.
  const std::size_t bytes = 5 * size.Bytes() + size.Bytes() / 2;
  return Shared<LookupData>(BenchmarkName("lookup", size, LookupOrderName(order)), bytes, [=] {
    auto data = std::make_unique<LookupData>();
    std::string file = StillImage(size);
    data->field = NewFieldTexture();
    data->field->SetMapName(file.c_str());
    data->plain = NewPlainMap();
    data->plain->SetMapName(file.c_str());
    if (data->field->LoadFrameForTime(0) != kBmmOk ||
        TextureProbe::GetBitmap(*data->field) == nullptr ||
        data->plain->LoadFrameForTime(0) != kBmmOk || data->plain->GetBitmap() == nullptr) {
      data->error = "the maps did not load " + file;
      return data;
    }
    data->plainSampler.SetBitmap(data->plain->GetBitmap());
    data->plainSampler.SetAlphaSource(data->plain->GetAlphaSource());
    data->pattern = MakeLookupPattern(size, order);
    CurrentFieldParity = 0;
    data->error = CheckTexels(*data);
    return data;
  });
}

template <typename Lookup>
void RunLookups(benchmark::State& state, LookupData& data, Lookup lookup) {
  if (!data.error.empty()) {
    state.SkipWithError(data.error.c_str());
    return;
  }
  // Parity 0 and field order even: band 0, the rows the pattern's field texels name.
  CurrentFieldParity = 0;
  const float* u = data.pattern.u.data();
  const float* v = data.pattern.v.data();
  const std::size_t count = data.pattern.Count();
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) lookup(u[i], v[i]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(count));
}

// Called through the sampler interface, as the coordinate generator calls it.
void BM_SamplerLookup(benchmark::State& state, FrameSize size, LookupOrder order) {
  LookupData& data = Lookups(size, order);
  ShadingContext sc;
  MapSamplerInterface* sampler = data.field ? &TextureProbe::ColorSampler(*data.field) : nullptr;
  RunLookups(state, data, [&](float u, float v) {
    RgbaColor c = sampler->ColorAt(sc, u, v);
    benchmark::DoNotOptimize(c);
  });
}

void BM_PlainMapLookup(benchmark::State& state, FrameSize size, LookupOrder order) {
  LookupData& data = Lookups(size, order);
  ShadingContext sc;
  MapSamplerInterface* sampler = &data.plainSampler;
  RunLookups(state, data, [&](float u, float v) {
    RgbaColor c = sampler->ColorAt(sc, u, v);
    benchmark::DoNotOptimize(c);
  });
}

// A footprint of one texel of the field in each direction.
void BM_FilteredLookup(benchmark::State& state, FrameSize size, int32_t filterMode) {
  LookupData& data = Lookups(size, LookupOrder::kScanline);
  ShadingContext sc;
  MapSamplerInterface* sampler = nullptr;
  if (data.error.empty()) {
    data.field->SetFilterMode(filterMode);
    sampler = &TextureProbe::ColorSampler(*data.field);
    // The first filtered lookup builds the filter's tables; that is not a lookup's cost.
    RgbaColor first = sampler->FilteredColorAt(sc, 0.5f, 0.5f, 0.0f, 0.0f);
    benchmark::DoNotOptimize(first);
  }
  const float du = 1.0f / static_cast<float>(size.width);
  const float dv = 1.0f / static_cast<float>(size.height / 2);
  RunLookups(state, data, [&](float u, float v) {
    RgbaColor c = sampler->FilteredColorAt(sc, u, v, du, dv);
    benchmark::DoNotOptimize(c);
  });
}

// The colour evaluation with filtering none: the generator's plain lookup path.
void BM_EvalColor(benchmark::State& state, FrameSize size) {
  LookupData& data = Lookups(size, LookupOrder::kScanline);
  ShadingContext sc;
  sc.duvw = {1.0f / static_cast<float>(size.width), 1.0f / static_cast<float>(size.height / 2),
             0.0f};
  Texmap* map = nullptr;
  if (data.error.empty()) {
    data.field->SetFilterMode(kFilterNone);
    map = data.field.get();
  }
  RunLookups(state, data, [&](float u, float v) {
    sc.uvw.x = u;
    sc.uvw.y = v;
    RgbaColor c = map->EvaluateColor(sc);
    benchmark::DoNotOptimize(c);
  });
}

}  // namespace

void RegisterPlainLookupBenchmarks(FrameSize size, LookupOrder order) {
  const char* name = LookupOrderName(order);
  Register(BenchmarkName("BM_SamplerLookup", size, name), benchmark::kMicrosecond,
           BM_SamplerLookup, size, order);
  Register(BenchmarkName("BM_PlainMapLookup", size, name), benchmark::kMicrosecond,
           BM_PlainMapLookup, size, order);
}

void RegisterShadingBenchmarks(FrameSize size) {
  Register(BenchmarkName("BM_FilteredLookup", size, "pyramidal"), benchmark::kMicrosecond,
           BM_FilteredLookup, size, kFilterPyramidal);
  Register(BenchmarkName("BM_FilteredLookup", size, "sat"), benchmark::kMicrosecond,
           BM_FilteredLookup, size, kFilterSummedArea);
  Register(BenchmarkName("BM_EvalColor", size), benchmark::kMicrosecond, BM_EvalColor, size);
}

}  // namespace bench
