// The module's field separation of a loaded bitmap, through the host's row reads and PutPixels,
// with cold caches: it cycles through enough textures, each holding its own loaded frame, that
// every separation starts from main memory, as a newly fetched frame does.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_images.h"
#include "bench/benchmark_registry.h"
#include "bench/cold_frames.h"
#include "bench/frame_size.h"
#include "bench/module_setup.h"
#include "bench/shared_data.h"
#include "tests/support/texture_probe.h"

namespace bench {
namespace {

struct LoadedTextures : SharedData {
  std::vector<FieldTexturePtr> textures;
  std::string error;
};

std::unique_ptr<LoadedTextures> LoadTextures(FrameSize size) {
  auto loaded = std::make_unique<LoadedTextures>();
  std::string file = StillImage(size);
  int count = ColdFrameCount(size.Bytes());
  for (int i = 0; i < count; ++i) {
    FieldTexturePtr texture = NewFieldTexture();
    texture->SetMapName(file.c_str());
    BitmapStatus status = texture->LoadFrameForTime(0);
    Bitmap* bitmap = TextureProbe::GetBitmap(*texture);
    if (status != kBmmOk || bitmap == nullptr || bitmap->Width() != size.width ||
        bitmap->Height() != size.height) {
      loaded->error = "the texture did not load " + file;
      break;
    }
    loaded->textures.push_back(std::move(texture));
  }
  return loaded;
}

void BM_SeparateFields(benchmark::State& state, FrameSize size) {
  const std::size_t bytes = static_cast<std::size_t>(ColdFrameCount(size.Bytes())) * size.Bytes();
  auto& data = Shared<LoadedTextures>(BenchmarkName("separate", size), bytes, [=] {
    return LoadTextures(size);
  });
  if (!data.error.empty()) {
    state.SkipWithError(data.error.c_str());
    return;
  }
  const std::size_t count = data.textures.size();
  std::size_t next = 0;
  for (auto _ : state) {
    // Separating an already separated frame is the same walk over other pixels.
    if (!data.textures[next]->SeparateFields()) {
      state.SkipWithError("the separation could not allocate its rows");
      break;
    }
    next = next + 1 == count ? 0 : next + 1;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(size.Bytes()));
}

}  // namespace

void RegisterSeparateFieldsBenchmark(FrameSize size) {
  Register(BenchmarkName("BM_SeparateFields", size), benchmark::kMicrosecond, BM_SeparateFields,
           size);
}

}  // namespace bench
