// The settings value in scene chunks on its own, without a texture: every setting a save writes
// comes back, defaults write only the chunks that are always there, and chunks that are not the
// settings' are left to the caller.
#include "storage/texture_settings_storage.h"

#include <gtest/gtest.h>

#include <vector>

#include "minihost/scene/byte_sink.h"
#include "minihost/scene/byte_source.h"
#include "minihost/scene/load_stream.h"
#include "minihost/scene/save_stream.h"
#include "storage/chunk_ids.h"
#include "tests/support/chunk_round_trip.h"
#include "tests/support/texture_probe.h"

namespace {

using testing_support::Bytes;
using testing_support::ChunkIds;
using testing_support::ChunkWriter;

Bytes Saved(const TextureSettings& settings, IOResult* result = nullptr) {
  minihost::scene::MemorySink sink;
  minihost::scene::SaveStream stream(sink);
  const IOResult saved = SaveTextureSettings(&stream, settings);
  if (result != nullptr) *result = saved;
  return sink.Bytes();
}

// Every chunk of bytes read into settings, as a texture's Load reads them; the first failing
// answer, else kIoOk.
IOResult LoadAll(const Bytes& bytes, TextureSettings& settings) {
  minihost::scene::MemorySource source(bytes);
  minihost::scene::LoadStream stream(source);
  IOResult result = kIoOk;
  while (result == kIoOk && stream.OpenNextChunk() == kIoOk) {
    result = LoadTextureSettingsChunk(&stream, stream.CurrentChunkId(), settings);
    stream.CloseCurrentChunk();
  }
  return result;
}

TextureSettings EverySettingChanged() {
  TextureSettings s;
  s.file.SetName("footage/clip.ifl");
  s.startTime = -480;
  s.playbackRate = 0.25f;
  s.endCondition = kEndPingPong;
  s.fieldOrder = kFieldOrderOdd;
  s.lookup = {kFilterSummedArea, kAlphaSourceRgbIntensity, 1};
  return s;
}

TEST(TextureSettingsStorage, EveryStoredSettingComesBack) {
  const TextureSettings source = EverySettingChanged();
  IOResult saved = kIoError;
  const Bytes bytes = Saved(source, &saved);
  EXPECT_EQ(saved, kIoOk);
  EXPECT_EQ(ChunkIds(bytes),
            (std::vector<uint16_t>{20482, 20483, 20497, 20498, 20499, 20500, 20501, 20496}));
  TextureSettings loaded;
  ASSERT_NE(loaded, source);
  EXPECT_EQ(LoadAll(bytes, loaded), kIoOk);
  EXPECT_EQ(loaded, source);
}

TEST(TextureSettingsStorage, DefaultsWriteTheAlwaysChunksAndComeBackAsDefaults) {
  const Bytes bytes = Saved(TextureSettings{});
  EXPECT_EQ(ChunkIds(bytes), (std::vector<uint16_t>{20482, 20483, 20496}));
  TextureSettings loaded = EverySettingChanged();
  EXPECT_EQ(LoadAll(bytes, loaded), kIoOk);
  // Only what the chunks hold is replaced: filter, alpha and the image description.
  TextureSettings expected = EverySettingChanged();
  expected.file = BitmapInfo();
  expected.lookup.filterMode = kFilterPyramidal;
  expected.lookup.alphaSource = kAlphaSourceImage;
  EXPECT_EQ(loaded, expected);
}

TEST(TextureSettingsStorage, SpareFlagsAreNotStored) {
  TextureSettings source;
  source.spareFlag1 = 4;
  source.spareFlag2 = -9;
  EXPECT_EQ(Saved(source), Saved(TextureSettings{}));
}

TEST(TextureSettingsStorage, ChunksThatAreNotSettingsAreLeftAlone) {
  const Bytes bytes = ChunkWriter()
                          .BeginContainer(kMtlBaseChunk)
                          .IntChunk(kFilterModeChunk, 2)
                          .End()
                          .EmptyChunk(kCurrentLayoutChunk)
                          .StringChunk(kLegacyFileNameChunk, "older.png")
                          .IntChunk(0x7777, 5)
                          .Finish();
  TextureSettings loaded;
  EXPECT_EQ(LoadAll(bytes, loaded), kIoOk);
  EXPECT_EQ(loaded, TextureSettings{});
}

TEST(TextureSettingsStorage, RepairTakesOnlyUnknownAlphaSources) {
  for (int32_t source : {-1, 1, 4, 0, 2, 3}) {
    SCOPED_TRACE(source);
    TextureSettings s;
    s.lookup.alphaSource = source;
    RepairLoadedSettings(s);
    const bool known = source >= kAlphaSourceImage && source <= kAlphaSourceNone;
    EXPECT_EQ(s.lookup.alphaSource, known ? source : kAlphaSourceImage);
  }
}

}  // namespace
