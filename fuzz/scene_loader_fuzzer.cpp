// Whole scene files through the host's scene loading, the field texture's chunks included.
// Whatever loads is then used as a scene is used: the scene's frame rate applied, root 0
// rendered at a few output frames into a tiny image, and the scene saved again; a saved scene
// must load again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_host.h"
#include "host/mtlbase.h"
#include "host/ticks.h"
#include "minihost/core/ticks.h"
#include "minihost/render/field_renderer.h"
#include "minihost/scene/byte_sink.h"
#include "minihost/scene/byte_source.h"
#include "minihost/scene/scene_file.h"

namespace {

using namespace minihost::scene;

// Output frames rendered: the start, the frame after, one before the start and one far out.
constexpr int64_t kRenderedFrames[] = {0, 1, -1, 1000003};
constexpr int kImageSide = 4;

void Render(Texmap& map, int ticksPerFrame) {
  minihost::RenderSettings settings;
  settings.width = kImageSide;
  settings.height = kImageSide;
  settings.quad = {0, 0, kImageSide, kImageSide};
  minihost::FieldRenderer renderer(map, settings, ticksPerFrame);
  for (int64_t frame : kRenderedFrames) {
    if (minihost::FieldTime(frame, 1, ticksPerFrame)) renderer.RenderFrame(frame);
  }
}

// A scene that loaded, saved again, must load again: what the loader accepted, the objects
// must be able to write back.
void CheckSavedSceneLoads(const LoadedScene& scene, int ticksPerFrame) {
  MemorySink sink;
  std::string error;
  // A save that fails reports why to its caller; only a saved scene is checked.
  if (!SaveSceneTo(sink, scene.roots->All(), ticksPerFrame, &error)) return;
  MemorySource again(sink.Bytes());
  LoadedScene reloaded;
  if (!LoadSceneFrom(again, reloaded, &error)) {
    std::fprintf(stderr, "a saved scene does not load again: %s\n", error.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::PrepareFuzzHost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ForgetEarlierInputs();
  MemorySource source(std::vector<unsigned char>(data, data + size));
  LoadedScene scene;
  std::string error;
  if (!LoadSceneFrom(source, scene, &error)) return 0;
  // The scene's own frame rate, as the render command applies it; a refused one keeps the
  // default.
  if (scene.ticksPerFrame != 0) minihost::SetTicksPerFrame(scene.ticksPerFrame);
  const int ticksPerFrame = GetTicksPerFrame();
  if (auto* map = dynamic_cast<Texmap*>(scene.roots->Root(0))) Render(*map, ticksPerFrame);
  CheckSavedSceneLoads(scene, ticksPerFrame);
  return 0;
}
