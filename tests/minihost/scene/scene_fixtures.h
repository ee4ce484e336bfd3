// What the scene-file tests share: the field texture's module loaded as the host loads it, maps
// made through the class registry and held by scene roots, and scenes saved into bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/bitmaptex.h"
#include "minihost/app/kestrum_identity.h"
#include "minihost/core/class_registry.h"
#include "minihost/core/reference_account.h"
#include "minihost/mapping/mapping_classes.h"
#include "minihost/modules/plugin_loader.h"
#include "minihost/scene/byte_sink.h"
#include "minihost/scene/byte_source.h"
#include "minihost/scene/scene_file.h"
#include "minihost/scene/scene_format.h"
#include "minihost/scene/scene_roots.h"
#include "tests/support/chunk_round_trip.h"

namespace scene_tests {

using testing_support::Bytes;
using namespace minihost::scene;

using minihost::kestrum::kBitmapInfoChunk;
using minihost::kestrum::kFieldMapClassId;
using minihost::kestrum::kFieldOrderChunk;
using minihost::kestrum::kFilterModeChunk;

inline void LoadFieldMapModule() {
  std::string error;
  ASSERT_NE(minihost::LoadPlugin(KESTRUM_PLUGIN_PATH, &error), nullptr) << error;
  minihost::RegisterMappingClasses();
}

// A new field texture held as the next root of roots.
inline BitmapTextureInterface* AddFieldMap(SceneRoots& roots) {
  Animatable* made = minihost::CreateInstance(kFieldMapClassId, kTexmapSuperClassId);
  auto* map = dynamic_cast<BitmapTextureInterface*>(made);
  EXPECT_NE(map, nullptr);
  if (map != nullptr) roots.Add(map);
  return map;
}

// Sets the field order as a stored preset would: the settings interface has no entry for it.
inline void SetFieldOrder(ReferenceMaker& map, int32_t order) {
  Bytes preset = testing_support::ChunkWriter().IntChunk(kFieldOrderChunk, order).Finish();
  EXPECT_EQ(testing_support::LoadChunks(map, preset), kIoOk);
}

// The field order the map stores: 0 when it writes no field-order chunk.
inline int32_t StoredFieldOrder(ReferenceMaker& map) {
  Bytes payload = testing_support::ChunkPayload(testing_support::SaveChunks(map), kFieldOrderChunk);
  int32_t order = 0;
  if (payload.size() == sizeof order) std::memcpy(&order, payload.data(), sizeof order);
  return order;
}

inline Bytes SaveToBytes(const std::vector<ReferenceTarget*>& roots, int ticksPerFrame = 160,
                         std::optional<minihost::FrameRate> rate = std::nullopt) {
  MemorySink sink;
  std::string error;
  EXPECT_TRUE(SaveSceneTo(sink, roots, ticksPerFrame, &error, rate)) << error;
  return sink.Bytes();
}

struct LoadAttempt {
  bool loaded = false;
  std::string error;
  LoadedScene scene;
};

inline LoadAttempt LoadFromBytes(const Bytes& bytes) {
  LoadAttempt attempt;
  MemorySource source(bytes);
  attempt.loaded = LoadSceneFrom(source, attempt.scene, &attempt.error);
  return attempt;
}

inline void PutU32(Bytes& bytes, uint64_t offset, uint32_t value) {
  ASSERT_LE(offset + 4, bytes.size());
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

}  // namespace scene_tests
