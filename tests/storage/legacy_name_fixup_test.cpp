// Scenes of the older layout: no chunk 20513, three references while the scene loads, and the
// image named by chunk 20484, applied by the fix-up after everything else.
#include "storage/legacy_name_fixup.h"

#include <gtest/gtest.h>

#include "host/uvgen.h"
#include "minihost/core/reference_account.h"
#include "storage/chunk_ids.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/chunk_round_trip.h"
#include "tests/support/texture_probe.h"

namespace storage_tests {
namespace {

using testing_support::Bytes;
using testing_support::ChunkLoad;
using testing_support::ChunkWriter;

TEST(OlderLayout, FileWithOnlyTheBaseChunkHasThreeReferencesUntilTheFixup) {
  TexturePtr texture = NewTexture();
  ReferenceTarget* generator = texture->GetReference(kGeneratorRef);
  ReferenceTarget* outputStage = texture->GetReference(kOutputStageRef);
  // Two output stages the scene stores as its references 1 and 2, which the host sets after
  // Load. The test owns them: the host's account never hears of them.
  std::unique_ptr<TextureOutput, DeleteAnimatable> stored1(GetNewDefaultTextureOutput());
  std::unique_ptr<TextureOutput, DeleteAnimatable> stored2(GetNewDefaultTextureOutput());

  ChunkLoad load(ChunkWriter().BeginContainer(kMtlBaseChunk).End().Finish());
  ASSERT_EQ(load.LoadInto(*texture), kIoOk);
  EXPECT_EQ(TextureProbe::GetLegacyLayout(*texture), 1);
  EXPECT_EQ(texture->NumRefs(), 3);
  texture->SetReference(0, generator);
  texture->SetReference(1, stored1.get());
  EXPECT_EQ(texture->GetReference(kOutputStageRef), outputStage);  // reference 1 is dropped
  texture->SetReference(2, stored2.get());
  EXPECT_EQ(texture->GetReference(kOutputStageRef), stored2.get());

  load.RunCallbacks();
  EXPECT_EQ(TextureProbe::GetLegacyLayout(*texture), 0);
  EXPECT_EQ(texture->NumRefs(), 2);
  EXPECT_EQ(texture->GetReference(kGeneratorRef), generator);
  EXPECT_EQ(texture->GetReference(kOutputStageRef), stored2.get());
  EXPECT_EQ(load.Stream().OlderLayoutNotices(), 0);
  EXPECT_STREQ(texture->GetBitmapInfo().Name(), "");
  EXPECT_EQ(SettingsOf(*texture), Settings{});
  EXPECT_EQ(texture->GetPlaybackRate(), 1.0f);

  // The host's account still names the constructed output stage; put it back before teardown.
  texture->SetReference(kOutputStageRef, outputStage);
}

Bytes OlderFile(bool nameBeforeDescription, const std::string& legacyName) {
  ChunkWriter w;
  w.BeginContainer(kMtlBaseChunk).End();
  if (nameBeforeDescription) w.StringChunk(kLegacyFileNameChunk, legacyName);
  w.BeginContainer(kBitmapInfoChunk).StringChunk(0x1000, "from-description.png").End();
  if (!nameBeforeDescription) w.StringChunk(kLegacyFileNameChunk, legacyName);
  w.IntChunk(kFilterModeChunk, 1);
  return w.Finish();
}

TEST(OlderLayout, LegacyNameIsAppliedLastAndWins) {
  for (bool before : {true, false}) {
    SCOPED_TRACE(before);
    TexturePtr texture = NewTexture();
    ChunkLoad load(OlderFile(before, "older/clip.tga"));
    ASSERT_EQ(load.LoadInto(*texture), kIoOk);
    EXPECT_STREQ(texture->GetBitmapInfo().Name(), "from-description.png");
    EXPECT_EQ(texture->LegacyFileName(), "older/clip.tga");
    load.RunCallbacks();
    EXPECT_STREQ(texture->GetBitmapInfo().Name(), "older/clip.tga");
    EXPECT_EQ(texture->GetFilterMode(), 1);
    EXPECT_EQ(load.Stream().OlderLayoutNotices(), 1);
    EXPECT_EQ(texture->NumRefs(), 2);
  }
}

TEST(OlderLayout, EmptyLegacyNameRenamesNothingAndSendsNoNotice) {
  TexturePtr texture = NewTexture();
  ChunkLoad load(OlderFile(false, ""));
  ASSERT_EQ(load.LoadInto(*texture), kIoOk);
  load.RunCallbacks();
  EXPECT_STREQ(texture->GetBitmapInfo().Name(), "from-description.png");
  EXPECT_EQ(load.Stream().OlderLayoutNotices(), 0);
  EXPECT_EQ(TextureProbe::GetLegacyLayout(*texture), 0);
}

TEST(OlderLayout, UnreadableLegacyNameLeavesItEmpty) {
  TexturePtr texture = NewTexture();
  ChunkLoad load(ChunkWriter().RawChunk(kLegacyFileNameChunk, {'a', 'b'}).Finish());
  ASSERT_EQ(load.LoadInto(*texture), kIoOk);
  EXPECT_EQ(texture->LegacyFileName(), "");
  load.RunCallbacks();
  EXPECT_EQ(load.Stream().OlderLayoutNotices(), 0);
}

// The host's stream whose string read of the older name answers failure, as the host answers
// for a string chunk without its terminating 0, without counting it as damage to the file.
class FailingStringLoad final : public ILoad {
 public:
  explicit FailingStringLoad(ILoad& wrapped) : stream(wrapped) {}
  IOResult OpenNextChunk() override { return stream.OpenNextChunk(); }
  uint16_t CurrentChunkId() override { return stream.CurrentChunkId(); }
  IOResult Read(void* bytes, uint32_t count, uint32_t* read) override {
    return stream.Read(bytes, count, read);
  }
  IOResult ReadStringChunk(char** text) override {
    if (stream.CurrentChunkId() != kLegacyFileNameChunk) return stream.ReadStringChunk(text);
    ++failedReads;
    if (text != nullptr) *text = nullptr;
    return kIoError;
  }
  IOResult CloseCurrentChunk() override { return stream.CloseCurrentChunk(); }
  void RegisterPostLoadCallback(PostLoadCallback* callback) override {
    stream.RegisterPostLoadCallback(callback);
  }
  void NotifyOlderLayout() override { stream.NotifyOlderLayout(); }
  int failedReads = 0;

 private:
  ILoad& stream;
};

TEST(OlderLayout, FailedLegacyNameReadLeavesItEmptyAndTheLoadGoesOn) {
  TexturePtr texture = NewTexture();
  ChunkLoad load(OlderFile(true, "older/clip.tga"));
  FailingStringLoad failing(load.Stream());
  ASSERT_EQ(texture->Load(&failing), kIoOk);
  EXPECT_EQ(failing.failedReads, 1);
  EXPECT_EQ(texture->LegacyFileName(), "");
  load.RunCallbacks();
  // The chunks after the name were read: the description's name stays, the filter is set.
  EXPECT_STREQ(texture->GetBitmapInfo().Name(), "from-description.png");
  EXPECT_EQ(texture->GetFilterMode(), 1);
  EXPECT_EQ(load.Stream().OlderLayoutNotices(), 0);
  EXPECT_EQ(TextureProbe::GetLegacyLayout(*texture), 0);
}

// The same through the host's own stream: an older name without its terminating 0 is a failed
// read that the stream reports as a warning, and the texture goes on with the chunks after it.
TEST(OlderLayout, UnterminatedLegacyNameInTheHostsStreamLeavesItEmpty) {
  TexturePtr texture = NewTexture();
  Bytes bytes = ChunkWriter()
                    .BeginContainer(kMtlBaseChunk)
                    .End()
                    .RawChunk(kLegacyFileNameChunk, {'o', 'l', 'd'})
                    .BeginContainer(kBitmapInfoChunk)
                    .StringChunk(0x1000, "from-description.png")
                    .End()
                    .IntChunk(kFilterModeChunk, 1)
                    .Finish();
  ChunkLoad load(bytes);
  ASSERT_EQ(load.LoadInto(*texture), kIoOk);
  EXPECT_EQ(texture->LegacyFileName(), "");
  load.RunCallbacks();
  EXPECT_STREQ(texture->GetBitmapInfo().Name(), "from-description.png");
  EXPECT_EQ(texture->GetFilterMode(), 1);
  EXPECT_EQ(load.Stream().OlderLayoutNotices(), 0);
  ASSERT_EQ(load.Stream().Warnings().size(), 1u);
  EXPECT_NE(load.Stream().Warnings()[0].find("string chunk 20484"), std::string::npos);
}

TEST(OlderLayout, LoadEmptiesALegacyNameLeftFromBefore) {
  TexturePtr texture = NewTexture();
  texture->LegacyFileName() = "stale.png";
  ChunkLoad load(ChunkWriter().EmptyChunk(kCurrentLayoutChunk).Finish());
  ASSERT_EQ(load.LoadInto(*texture), kIoOk);
  load.RunCallbacks();
  EXPECT_STREQ(texture->GetBitmapInfo().Name(), "");
  EXPECT_EQ(load.Stream().OlderLayoutNotices(), 0);
}

TEST(OlderLayout, FixupUnrunIsDeletedWithTheStreamAndLeavesTheTextureAlone) {
  TexturePtr texture = NewTexture();
  size_t before = minihost::LiveObjectCount();
  {
    ChunkLoad load(OlderFile(false, "never.png"));
    ASSERT_EQ(load.LoadInto(*texture), kIoOk);
  }
  EXPECT_EQ(TextureProbe::GetLegacyLayout(*texture), 1);
  EXPECT_STREQ(texture->GetBitmapInfo().Name(), "from-description.png");
  EXPECT_EQ(minihost::LiveObjectCount(), before);
}

}  // namespace
}  // namespace storage_tests
