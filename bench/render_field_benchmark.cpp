// One field rendered by the host's renderer: a quad filling a 720 × 486 frame, textured with the
// field map or with the host's plain bitmap map over the same still image, filtering none (the
// plain lookups, where what fields add is largest in proportion). Each iteration renders the
// next field, so the parity alternates as in a real render; the map's load request before each
// field finds its frame loaded and fetches nothing.
#include <benchmark/benchmark.h>

#include "bench/bench_images.h"
#include "bench/benchmark_registry.h"
#include "bench/frame_size.h"
#include "bench/module_setup.h"
#include "bench/shared_data.h"
#include "host/ticks.h"
#include "minihost/render/field_renderer.h"

namespace bench {
namespace {

enum class MapKind { kField, kPlain };

struct RenderData : SharedData {
  FieldTexturePtr field;
  PlainMapPtr plain;
  std::unique_ptr<minihost::FieldRenderer> renderer;
  std::string error;
};

std::unique_ptr<RenderData> MakeRender(FrameSize size, MapKind kind) {
  auto data = std::make_unique<RenderData>();
  std::string file = StillImage(size);
  BitmapTextureInterface* map = nullptr;
  if (kind == MapKind::kField) {
    data->field = NewFieldTexture();
    map = data->field.get();
  } else {
    data->plain = NewPlainMap();
    map = data->plain.get();
  }
  map->SetMapName(file.c_str());
  map->SetFilterMode(kFilterNone);
  minihost::RenderSettings settings;
  settings.width = size.width;
  settings.height = size.height;
  settings.quad = {0, 0, size.width, size.height};
  settings.fields = minihost::RenderFields::kEven;
  data->renderer = std::make_unique<minihost::FieldRenderer>(*map, settings, GetTicksPerFrame());
  minihost::FrameResult first = data->renderer->RenderFrame(0);
  if (first.Failed()) data->error = "the map did not load " + file + ": " + first.text;
  return data;
}

void BM_RenderField(benchmark::State& state, FrameSize size, MapKind kind) {
  const char* name = kind == MapKind::kField ? "field" : "plain";
  // The bitmap and the output image of float colours.
  const std::size_t bytes = 3 * size.Bytes();
  auto& data = Shared<RenderData>(BenchmarkName("render", size, name), bytes, [=] {
    return MakeRender(size, kind);
  });
  if (!data.error.empty()) {
    state.SkipWithError(data.error.c_str());
    return;
  }
  int field = 0;
  for (auto _ : state) {
    minihost::FrameResult result = data.renderer->RenderFrameField(0, field);
    benchmark::DoNotOptimize(result);
    field = 1 - field;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * size.width *
                          (size.height / 2));
}

}  // namespace

void RegisterRenderFieldBenchmarks(FrameSize size) {
  Register(BenchmarkName("BM_RenderField", size, "field"), benchmark::kMicrosecond,
           BM_RenderField, size, MapKind::kField);
  Register(BenchmarkName("BM_RenderField", size, "plain"), benchmark::kMicrosecond,
           BM_RenderField, size, MapKind::kPlain);
}

}  // namespace bench
