// What the bad-input tests share: the plug-in module linked into the test program with its
// classes registered (so that scene files can make its texture), scenes of one texture saved
// into bytes and loaded back, and rendering a map into a small image.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/bitmap.h"
#include "host/plugin.h"
#include "minihost/core/class_registry.h"
#include "minihost/core/ticks.h"
#include "minihost/mapping/mapping_classes.h"
#include "minihost/render/field_renderer.h"
#include "minihost/scene/byte_sink.h"
#include "minihost/scene/byte_source.h"
#include "minihost/scene/scene_file.h"
#include "minihost/scene/scene_roots.h"
#include "minihost/ui/message_box.h"
#include "module/module.h"
#include "tests/support/chunk_round_trip.h"
#include "tests/support/linked_module.h"
#include "tests/support/texture_probe.h"
#include "texture/Kestrum.h"

namespace hardening_tests {

using testing_support::Bytes;

// A new texture made through the module's class descriptor, as root of roots.
inline VideoFieldMap* AddTexture(minihost::scene::SceneRoots& roots) {
  auto* map = static_cast<VideoFieldMap*>(VideoFieldMapClassDescriptor()->Create(0));
  roots.Add(map);
  return map;
}

// The scene of one texture showing image, with setup applied to it, saved into bytes.
inline Bytes SceneOfOneTexture(const std::string& image,
                               const std::function<void(VideoFieldMap&)>& setup) {
  minihost::scene::SceneRoots roots;
  VideoFieldMap* map = AddTexture(roots);
  map->SetMapName(image.c_str());
  if (setup) setup(*map);
  minihost::scene::MemorySink sink;
  std::string error;
  EXPECT_TRUE(minihost::scene::SaveSceneTo(sink, roots.All(), minihost::kDefaultTicksPerFrame,
                                           &error))
      << error;
  return sink.Bytes();
}

struct SceneLoad {
  bool loaded = false;
  std::string error;
  minihost::scene::LoadedScene scene;
  // Root 0 as the field texture; null when it is something else or nothing loaded.
  VideoFieldMap* Texture() const {
    if (!loaded || scene.roots == nullptr) return nullptr;
    return dynamic_cast<VideoFieldMap*>(scene.roots->Root(0));
  }
};

inline std::unique_ptr<SceneLoad> LoadSceneBytes(const Bytes& bytes) {
  auto load = std::make_unique<SceneLoad>();
  minihost::scene::MemorySource source(bytes);
  load->loaded = minihost::scene::LoadSceneFrom(source, load->scene, &load->error);
  return load;
}

// Output frame `frame` of map rendered to fields (even first) into a width × height image whose
// quad covers it all, at the default frame rate.
inline minihost::FrameImage RenderFrame(Texmap& map, int width, int height, int64_t frame) {
  minihost::RenderSettings settings;
  settings.width = width;
  settings.height = height;
  settings.quad = {0, 0, width, height};
  minihost::FieldRenderer renderer(map, settings, minihost::kDefaultTicksPerFrame);
  renderer.RenderFrame(frame);
  return renderer.Image();
}

inline bool IsFinite(const RgbaColor& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// A float channel as the renderer gives it for a stored 8-bit value s (s × 257 × 2^-16).
inline float ChannelOf8Bit(int s) { return static_cast<float>(s * 257) / 65536.0f; }

// Shows bad on texture and checks the refusal every bad input must give: the bitmap manager's
// status, no bitmap, a one-line error naming the file and the reason, and a side × side render
// of the no-image colour only.
inline void ExpectRefusedWithOneLine(VideoFieldMap& texture, const std::string& bad,
                                     BitmapStatus status, const char* reason, int side) {
  texture.SetMapName(bad.c_str());
  EXPECT_EQ(texture.LoadFrameForTime(0), status);
  EXPECT_EQ(TextureProbe::GetBitmap(texture), nullptr);
  const std::string error = TheManager->LastError();
  EXPECT_NE(error.find(bad), std::string::npos) << error;
  EXPECT_NE(error.find(reason), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  const minihost::FrameImage blank = RenderFrame(texture, side, side, 0);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) EXPECT_EQ(blank.At(x, y), kNoImageColor) << x << "," << y;
  }
}

// Every message box is only recorded, and each test starts with the default frame rate.
class HardeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterLinkedModuleClasses();
    minihost::SetTicksPerFrame(minihost::kDefaultTicksPerFrame);
    minihost::ClearMessageBoxLog();
    previousSilence = TheManager->SetSilentMode(1);
  }
  void TearDown() override {
    TheManager->SetSilentMode(previousSilence);
    minihost::SetTicksPerFrame(minihost::kDefaultTicksPerFrame);
  }

 private:
  int previousSilence = 0;
};

}  // namespace hardening_tests
