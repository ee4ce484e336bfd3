// The texture's Save and Load: which chunks it writes and in what order, what each holds, and
// how every chunk, a missing one or a damaged one, comes back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "storage/chunk_ids.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/chunk_round_trip.h"
#include "tests/support/failing_save.h"
#include "tests/support/texture_probe.h"

namespace storage_tests {
namespace {

using testing_support::Bytes;
using testing_support::ChunkIds;
using testing_support::ChunkLoad;
using testing_support::ChunkPayload;
using testing_support::ChunkWriter;
using testing_support::LoadChunks;
using testing_support::SaveChunks;
using Ids = std::vector<uint16_t>;

// Saves textures to chunk bytes and loads saved, hand-built or damaged bytes into fresh textures,
// to pin down both directions of the scene format. The save tests compare the top-level chunk ids
// in order and then the payloads. The load tests build bytes with ChunkWriter and check the answer
// together with the texture's state, since a failed load keeps what it had already read. LoadInto
// runs the load alone and RunCallbacks the step after it, so tests that look between the two use
// ChunkLoad instead of LoadChunks.
int32_t IntPayload(const Bytes& payload) {
  int32_t value = 0;
  EXPECT_EQ(payload.size(), sizeof value);
  // A payload of another size is reported above and read as 0, so the copy never runs past its
  // end.
  if (payload.size() == sizeof value) std::memcpy(&value, payload.data(), sizeof value);
  return value;
}

TEST(TextureSave, DefaultTextureWritesExactlyTheAlwaysChunksInOrder) {
  TexturePtr texture = NewTexture();
  // Starts as a failure, so the check below passes only if the save really stored its answer here.
  IOResult result = kIoError;
  Bytes bytes = SaveChunks(*texture, &result);
  EXPECT_EQ(result, kIoOk);
  EXPECT_EQ(ChunkIds(bytes), (Ids{16384, 20482, 20483, 20496, 20513}));
  EXPECT_EQ(IntPayload(ChunkPayload(bytes, kFilterModeChunk)), 0);
  EXPECT_EQ(IntPayload(ChunkPayload(bytes, kAlphaSourceChunk)), 0);
  EXPECT_TRUE(ChunkPayload(bytes, kCurrentLayoutChunk).empty());
}

// One change to a default texture and the full id list a save must then write. The name becomes
// part of the test's name, so it has to be unique and made of letters, digits or underscores.
struct ConditionCase {
  const char* name;
  std::function<void(VideoFieldMap&)> change;
  Ids expected;
};

class TextureSaveConditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(TextureSaveConditions, ChunkAppearsExactlyWhenItsConditionHolds) {
  TexturePtr texture = NewTexture();
  GetParam().change(*texture);
  EXPECT_EQ(ChunkIds(SaveChunks(*texture)), GetParam().expected);
}

// Must stay above kConditionCases, which copies it: objects in one file are initialised in the
// order they are defined.
const Ids kAlways{16384, 20482, 20483, 20496, 20513};

// Conditional chunks come between 20483 and 20496 in ascending order, whichever of them are
// present. The rate is compared with 1 exactly: 0.99999994f is the nearest float below 1 and still
// gets its chunk 20498. Setting a field to its default, as with start time 0 or the loop end
// condition, writes nothing extra.
const ConditionCase kConditionCases[] = {
    {"RateOfExactlyOne", [](VideoFieldMap& t) { t.SetPlaybackRate(1.0f); }, kAlways},
    {"RateTwo",
     [](VideoFieldMap& t) { t.SetPlaybackRate(2.0f); },
     {16384, 20482, 20483, 20498, 20496, 20513}},
    {"RateJustBelowOne",
     [](VideoFieldMap& t) { t.SetPlaybackRate(0.99999994f); },
     {16384, 20482, 20483, 20498, 20496, 20513}},
    {"NegativeStartTime",
     [](VideoFieldMap& t) { t.SetStartTime(-160); },
     {16384, 20482, 20483, 20497, 20496, 20513}},
    {"StartTimeZero", [](VideoFieldMap& t) { t.SetStartTime(0); }, kAlways},
    {"MonoAlpha",
     [](VideoFieldMap& t) { t.SetMonoOutput(1); },
     {16384, 20482, 20483, 20499, 20496, 20513}},
    {"EndHold",
     [](VideoFieldMap& t) { t.SetEndCondition(kEndHold); },
     {16384, 20482, 20483, 20500, 20496, 20513}},
    {"EndLoop", [](VideoFieldMap& t) { t.SetEndCondition(kEndLoop); }, kAlways},
    {"FieldOrderOdd",
     [](VideoFieldMap& t) { t.SetFieldOrder(kFieldOrderOdd); },
     {16384, 20482, 20483, 20501, 20496, 20513}},
    {"FilterAndAlphaAreAlwaysWritten",
     [](VideoFieldMap& t) {
       // Both values leave their defaults, yet the id list stays the same, because these two
       // chunks do not depend on the value.
       t.SetFilterMode(kFilterNone);
       t.SetAlphaSource(kAlphaSourceNone);
     },
     kAlways},
    {"EveryConditionalChunk",
     [](VideoFieldMap& t) {
       t.SetStartTime(480);
       t.SetPlaybackRate(0.5f);
       t.SetMonoOutput(1);
       t.SetEndCondition(kEndPingPong);
       t.SetFieldOrder(kFieldOrderOdd);
     },
     {16384, 20482, 20483, 20497, 20498, 20499, 20500, 20501, 20496, 20513}}};

// Works for any case type with a name member; both tables in this file that carry names use it.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, TextureSaveConditions, ::testing::ValuesIn(kConditionCases),
                         CaseName<ConditionCase>);

TEST(TextureSave, PayloadsHoldTheValuesAsTheyAreInMemory) {
  TexturePtr texture = NewTexture();
  texture->SetFilterMode(kFilterSummedArea);
  texture->SetAlphaSource(kAlphaSourceRgbIntensity);
  texture->SetStartTime(-320);
  texture->SetPlaybackRate(2.5f);
  texture->SetEndCondition(kEndHold);
  texture->SetFieldOrder(kFieldOrderOdd);
  Bytes bytes = SaveChunks(*texture);
  EXPECT_EQ(IntPayload(ChunkPayload(bytes, kFilterModeChunk)), 1);
  EXPECT_EQ(IntPayload(ChunkPayload(bytes, kAlphaSourceChunk)), 2);
  EXPECT_EQ(IntPayload(ChunkPayload(bytes, kStartTimeChunk)), -320);
  Bytes rate = ChunkPayload(bytes, kPlaybackRateChunk);
  // Stops the test here on a wrong size, since the copy below reads four bytes from the payload.
  ASSERT_EQ(rate.size(), 4u);
  float stored = 0.0f;
  std::memcpy(&stored, rate.data(), sizeof stored);
  EXPECT_EQ(stored, 2.5f);
  EXPECT_EQ(IntPayload(ChunkPayload(bytes, kEndConditionChunk)), 2);
  EXPECT_EQ(IntPayload(ChunkPayload(bytes, kFieldOrderChunk)), 1);
}

TEST(TextureSave, SaveWritesTheFieldOrderIntoBothSamplers) {
  TexturePtr texture = NewTexture();
  texture->SetFieldOrder(kFieldOrderOdd);
  // The samplers are set against the texture on purpose. Only a save that passes the texture's own
  // order on to them can make the checks below hold, so saving is not free of side effects on the
  // texture.
  TextureProbe::ColorSampler(*texture).SetFieldOrder(kFieldOrderEven);
  TextureProbe::AlphaSampler(*texture).SetFieldOrder(kFieldOrderEven);
  SaveChunks(*texture);
  EXPECT_EQ(TextureProbe::ColorSampler(*texture).FieldOrder(), kFieldOrderOdd);
  EXPECT_EQ(TextureProbe::AlphaSampler(*texture).FieldOrder(), kFieldOrderOdd);
}

// A failure in the base data ends the save, unlike one in the image description, which the next
// test covers.
TEST(TextureSave, FailingBaseDataSaveStopsTheSaveAndIsAnswered) {
  TexturePtr texture = NewTexture();
  texture->SetName("named");
  testing_support::FailingSave stream(kMtlBaseChunk);
  IOResult result = texture->Save(&stream);
  EXPECT_EQ(result, kIoError);
  // Nothing after the base data was begun: the base chunk is still the only one, left open.
  EXPECT_EQ(stream.OpenChunks(), 1);
  EXPECT_EQ(ChunkIds(stream.Bytes()), (Ids{16384}));
}

TEST(TextureSave, FailingImageDescriptionSaveWritesTheRestAndIsAnswered) {
  TexturePtr texture = NewTexture();
  texture->SetMapName("clip.png");
  texture->SetFieldOrder(kFieldOrderOdd);
  testing_support::FailingSave stream(kBitmapInfoChunk);
  IOResult result = texture->Save(&stream);
  EXPECT_NE(result, kIoOk);
  EXPECT_EQ(stream.OpenChunks(), 0);
  // Chunk 20513 follows the failed 20496, so the save went on, closed every chunk and still
  // answered the failure at the end. Without 20513 the file would load as one of the older layout.
  EXPECT_EQ(ChunkIds(stream.Bytes()), (Ids{16384, 20482, 20483, 20501, 20496, 20513}));
}

TEST(TextureRoundTrip, EverySettingChangedComesBack) {
  TexturePtr source = NewTexture();
  source->SetName("Field map 1");
  source->SetMapName("footage/clip.ifl");
  source->SetFilterMode(kFilterNone);
  source->SetAlphaSource(kAlphaSourceNone);
  source->SetStartTime(-480);
  source->SetPlaybackRate(0.25f);
  source->SetMonoOutput(1);
  source->SetEndCondition(kEndPingPong);
  source->SetFieldOrder(kFieldOrderOdd);
  Bytes bytes = SaveChunks(*source);

  TexturePtr loaded = NewTexture();
  // Guards the test itself: if the two textures were equal already, a load that did nothing would
  // pass.
  ASSERT_NE(SettingsOf(*loaded), SettingsOf(*source));
  // Starts at -1 so that the 0 expected below must come from the load.
  int notices = -1;
  EXPECT_EQ(LoadChunks(*loaded, bytes, &notices), kIoOk);
  EXPECT_EQ(SettingsOf(*loaded), SettingsOf(*source));
  EXPECT_EQ(TextureProbe::ColorSampler(*loaded).FieldOrder(), kFieldOrderOdd);
  EXPECT_EQ(TextureProbe::AlphaSampler(*loaded).FieldOrder(), kFieldOrderOdd);
  EXPECT_EQ(TextureProbe::GetLegacyLayout(*loaded), 0);
  EXPECT_EQ(loaded->NumRefs(), 2);
  EXPECT_EQ(notices, 0);
}

TEST(TextureRoundTrip, DefaultTextureComesBackWithItsDefaults) {
  TexturePtr source = NewTexture();
  TexturePtr loaded = NewTexture();
  EXPECT_EQ(LoadChunks(*loaded, SaveChunks(*source)), kIoOk);
  EXPECT_EQ(SettingsOf(*loaded), Settings{});
  EXPECT_EQ(loaded->GetPlaybackRate(), 1.0f);
}

TEST(TextureLoad, CurrentLayoutChunkEndsTheThreeReferenceWindowAtOnce) {
  TexturePtr loaded = NewTexture();
  // The bytes come from a second texture that lives only until this statement ends; the load works
  // from the saved bytes alone.
  ChunkLoad load(SaveChunks(*NewTexture()));
  ASSERT_EQ(load.LoadInto(*loaded), kIoOk);
  // Before the callbacks: the file ended with chunk 20513, so the references are as they are now.
  EXPECT_EQ(TextureProbe::GetLegacyLayout(*loaded), 0);
  EXPECT_EQ(loaded->NumRefs(), 2);
  load.RunCallbacks();
  EXPECT_EQ(loaded->NumRefs(), 2);
}

TEST(TextureLoad, MonoChunkCountsByItsPresenceAlone) {
  TexturePtr loaded = NewTexture();
  // Five zero bytes are neither a 4-byte value nor a nonzero one, and mono output still comes out
  // as 1, so the payload plays no part.
  Bytes bytes =
      ChunkWriter().RawChunk(kMonoOutputChunk, {0, 0, 0, 0, 0}).EmptyChunk(20513).Finish();
  EXPECT_EQ(LoadChunks(*loaded, bytes), kIoOk);
  EXPECT_EQ(loaded->GetMonoOutput(0), 1);
}

TEST(TextureLoad, FieldOrderChunkSetsTheTextureAndBothSamplers) {
  TexturePtr loaded = NewTexture();
  Bytes bytes = ChunkWriter().IntChunk(kFieldOrderChunk, 1).EmptyChunk(20513).Finish();
  EXPECT_EQ(LoadChunks(*loaded, bytes), kIoOk);
  EXPECT_EQ(loaded->GetFieldOrder(), 1);
  EXPECT_EQ(TextureProbe::ColorSampler(*loaded).FieldOrder(), 1);
  EXPECT_EQ(TextureProbe::AlphaSampler(*loaded).FieldOrder(), 1);
}

// A stored alpha source and the value the texture must hold after the load. The table covers 0 to
// 3, which stay, both neighbours of that range and the smallest 32-bit integer, which all become
// 0.
struct AlphaCase {
  int32_t stored;
  int32_t loaded;
};

class StoredAlphaSource : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(StoredAlphaSource, OnlyValuesOutsideZeroToThreeAreRepaired) {
  TexturePtr loaded = NewTexture();
  Bytes bytes =
      ChunkWriter().IntChunk(kAlphaSourceChunk, GetParam().stored).EmptyChunk(20513).Finish();
  EXPECT_EQ(LoadChunks(*loaded, bytes), kIoOk);
  EXPECT_EQ(loaded->GetAlphaSource(), GetParam().loaded);
}

INSTANTIATE_TEST_SUITE_P(Table, StoredAlphaSource,
                         ::testing::Values(AlphaCase{1, 1}, AlphaCase{4, 0}, AlphaCase{-1, 0},
                                           AlphaCase{0, 0}, AlphaCase{2, 2}, AlphaCase{3, 3},
                                           AlphaCase{INT32_MIN, 0}));

// A run of chunks with an unknown chunk at each place, and with none: all load alike.
TEST(TextureLoad, UnknownChunksAreSkippedWhereverTheyStand) {
  const uint16_t kUnknown = 0x7777;
  auto build = [&](int unknownAt) {
    ChunkWriter w;
    auto maybeUnknown = [&](int place) {
      // The unknown container holds a filter-mode chunk with value 1. If a load took chunks from
      // inside it, places 2 to 4 would show it, because there it comes after the real value 2 and
      // would replace it.
      if (place == unknownAt)
        w.IntChunk(kUnknown, 2).BeginContainer(kUnknown + 1).IntChunk(kFilterModeChunk, 1).End();
    };
    maybeUnknown(0);
    w.BeginContainer(kMtlBaseChunk).End();
    maybeUnknown(1);
    w.IntChunk(kFilterModeChunk, 2);
    maybeUnknown(2);
    w.IntChunk(kEndConditionChunk, 1);
    maybeUnknown(3);
    w.EmptyChunk(kCurrentLayoutChunk);
    maybeUnknown(4);
    return w.Finish();
  };
  TexturePtr reference = NewTexture();
  // Place -1 matches no call of maybeUnknown, so this run has no unknown chunk and serves as the
  // yardstick for the others.
  ASSERT_EQ(LoadChunks(*reference, build(-1)), kIoOk);
  EXPECT_EQ(reference->GetFilterMode(), 2);
  EXPECT_EQ(reference->GetEndCondition(), 1);
  for (int place = 0; place <= 4; ++place) {
    SCOPED_TRACE(place);
    TexturePtr loaded = NewTexture();
    EXPECT_EQ(LoadChunks(*loaded, build(place)), kIoOk);
    EXPECT_EQ(SettingsOf(*loaded), SettingsOf(*reference));
    EXPECT_EQ(loaded->NumRefs(), 2);
  }
}

// The current-layout chunk stands first here, though a save writes it last. The values behind it
// must still arrive, so that chunk marks the layout and does not end the reading.
TEST(TextureLoad, ChunksAreTakenInAnyOrder) {
  TexturePtr loaded = NewTexture();
  Bytes bytes = ChunkWriter()
                    .EmptyChunk(kCurrentLayoutChunk)
                    .IntChunk(kFieldOrderChunk, 1)
                    .FloatChunk(kPlaybackRateChunk, 3.0f)
                    .IntChunk(kStartTimeChunk, 640)
                    .IntChunk(kFilterModeChunk, 1)
                    .Finish();
  EXPECT_EQ(LoadChunks(*loaded, bytes), kIoOk);
  EXPECT_EQ(loaded->GetFieldOrder(), 1);
  EXPECT_EQ(loaded->GetPlaybackRate(), 3.0f);
  EXPECT_EQ(loaded->GetStartTime(), 640);
  EXPECT_EQ(loaded->GetFilterMode(), 1);
}

// Chunk 20496 whose file-name string lacks its terminating 0: the image description's load fails.
Bytes DamagedImageDescription() {
  return ChunkWriter().BeginContainer(kBitmapInfoChunk).RawChunk(0x1000, {'a', 'b'}).End().Finish();
}

TEST(TextureLoad, FailingImageDescriptionLoadEndsTheLoadAtOnce) {
  TexturePtr loaded = NewTexture();
  // 7 is outside 0 to 3, so a completed load would turn it into 0. Finding 7 afterwards shows that
  // the load left before its repair step.
  Bytes bytes = ChunkWriter().IntChunk(kAlphaSourceChunk, 7).Finish();
  Bytes damaged = DamagedImageDescription();
  bytes.insert(bytes.end(), damaged.begin(), damaged.end());
  Bytes after =
      ChunkWriter().IntChunk(kFilterModeChunk, 2).EmptyChunk(kCurrentLayoutChunk).Finish();
  bytes.insert(bytes.end(), after.begin(), after.end());

  ChunkLoad load(bytes);
  EXPECT_EQ(load.LoadInto(*loaded), kIoError);
  EXPECT_EQ(loaded->GetFilterMode(), 0);   // the chunk after was not read
  EXPECT_EQ(loaded->GetAlphaSource(), 7);  // the repair did not run
  // Still 1, because the current-layout chunk was never reached and the callbacks have not run.
  EXPECT_EQ(TextureProbe::GetLegacyLayout(*loaded), 1);
}

TEST(TextureLoad, FailingBaseDataLoadEndsTheLoadAtOnce) {
  TexturePtr loaded = NewTexture();
  Bytes bytes = ChunkWriter()
                    .BeginContainer(kMtlBaseChunk)
                    .RawChunk(0x1000, {'x'})  // the name string, without its 0
                    .End()
                    .IntChunk(kFilterModeChunk, 2)
                    .EmptyChunk(kCurrentLayoutChunk)
                    .Finish();
  EXPECT_EQ(LoadChunks(*loaded, bytes), kIoError);
  // The default 0, not the 2 stored behind the damaged chunk, so reading stopped at the base data.
  EXPECT_EQ(loaded->GetFilterMode(), 0);
}

// A chunk header that claims more bytes than the run holds: opening it is damage, not the end.
TEST(TextureLoad, DamageWhileOpeningTheNextChunkIsAnswered) {
  // Each of these chunks takes 10 bytes: a 2-byte id, a 4-byte size that counts the header too,
  // and a 4-byte value. The second starts at offset 10, so offset 12 is the low byte of its size.
  Bytes bytes = ChunkWriter().IntChunk(kFilterModeChunk, 2).IntChunk(kAlphaSourceChunk, 9).Finish();
  TexturePtr intact = NewTexture();
  EXPECT_EQ(LoadChunks(*intact, bytes), kIoOk);
  // The undamaged run loads to its end, where the stored 9 is repaired to 0; the failures below
  // therefore come from the changed bytes.
  EXPECT_EQ(intact->GetAlphaSource(), 0);

  Bytes damaged = bytes;
  damaged[10 + 2] = 0x40;  // the second chunk's size: 64 instead of 10
  TexturePtr loaded = NewTexture();
  EXPECT_EQ(LoadChunks(*loaded, damaged), kIoError);
  // The first chunk was complete and stays applied: a failed load does not roll back.
  EXPECT_EQ(loaded->GetFilterMode(), 2);

  // 17 of the 20 bytes remain, so the second chunk claims 10 bytes where only 7 are left.
  Bytes cut(bytes.begin(), bytes.end() - 3);  // the file ends inside the second chunk
  TexturePtr truncated = NewTexture();
  EXPECT_EQ(LoadChunks(*truncated, cut), kIoError);

  Bytes tooSmall = bytes;
  tooSmall[10 + 2] = 0x05;  // below the 6 header bytes
  TexturePtr small = NewTexture();
  EXPECT_EQ(LoadChunks(*small, tooSmall), kIoError);
}

// A rate that is not finite is damage, as a short chunk is: the rate the texture had stays.
TEST(TextureLoad, NonFiniteRateIsNotTaken) {
  const float kInfinity = std::numeric_limits<float>::infinity();
  for (float stored : {std::nanf(""), -std::nanf(""), kInfinity, -kInfinity}) {
    SCOPED_TRACE(stored);
    // Two earlier rates tell leaving the value alone from resetting it: a reset to the default 1
    // would pass with 1 but fail with 2.
    for (float before : {1.0f, 2.0f}) {
      TexturePtr loaded = NewTexture();
      loaded->SetPlaybackRate(before);
      Bytes bytes = ChunkWriter()
                        .FloatChunk(kPlaybackRateChunk, stored)
                        .IntChunk(kFilterModeChunk, 1)
                        .EmptyChunk(kCurrentLayoutChunk)
                        .Finish();
      EXPECT_EQ(LoadChunks(*loaded, bytes), kIoOk);
      EXPECT_EQ(loaded->GetPlaybackRate(), before);
      EXPECT_EQ(loaded->GetFilterMode(), 1);  // the chunks after it are read
    }
  }
  // Finite rates of every size are taken as they are.
  for (float stored : {0.0f, -2.0f, 3.0e38f, 1.0e-45f}) {
    // The values include zero, a negative rate, one close to the largest float and the smallest
    // denormal, so the only test a rate must pass is being finite. The comparison can be exact
    // because the four bytes come back unchanged.
    TexturePtr loaded = NewTexture();
    Bytes bytes = ChunkWriter().FloatChunk(kPlaybackRateChunk, stored).Finish();
    EXPECT_EQ(LoadChunks(*loaded, bytes), kIoOk);
    EXPECT_EQ(loaded->GetPlaybackRate(), stored);
  }
}

// One value chunk and the field behind it: set gives the field a known value before the load, and
// unchanged tells whether it is still there afterwards.
struct ShortChunkCase {
  const char* name;
  uint16_t id;
  std::function<void(VideoFieldMap&)> set;
  std::function<bool(VideoFieldMap&)> unchanged;
};

class ShortValueChunk : public ::testing::TestWithParam<ShortChunkCase> {};

// Each 4-byte chunk given only 2 (or 3) bytes leaves the value the field had.
TEST_P(ShortValueChunk, LeavesTheFieldAsItWas) {
  // Copying a short payload over the field would show: on a little-endian machine the filter mode
  // 2 would become 257 from two bytes of 1 and 65793 from three. The empty payload covers a chunk
  // that is only a header.
  for (Bytes payload : {Bytes{1, 1}, Bytes{1, 1, 1}, Bytes{}}) {
    SCOPED_TRACE(payload.size());
    TexturePtr loaded = NewTexture();
    GetParam().set(*loaded);
    Bytes bytes =
        ChunkWriter().RawChunk(GetParam().id, payload).EmptyChunk(kCurrentLayoutChunk).Finish();
    // A short value is not an error for the load as a whole; the answer stays kIoOk.
    EXPECT_EQ(LoadChunks(*loaded, bytes), kIoOk);
    EXPECT_TRUE(GetParam().unchanged(*loaded));
  }
}

// Every value set here differs from the field's default, so a load that reset the field instead of
// leaving it would fail too.
const ShortChunkCase kShortChunkCases[] = {
    {"FilterMode", kFilterModeChunk, [](VideoFieldMap& t) { t.SetFilterMode(2); },
     [](VideoFieldMap& t) { return t.GetFilterMode() == 2; }},
    {"AlphaSource", kAlphaSourceChunk, [](VideoFieldMap& t) { t.SetAlphaSource(3); },
     [](VideoFieldMap& t) { return t.GetAlphaSource() == 3; }},
    {"StartTime", kStartTimeChunk, [](VideoFieldMap& t) { t.SetStartTime(-7); },
     [](VideoFieldMap& t) { return t.GetStartTime() == -7; }},
    {"PlaybackRate", kPlaybackRateChunk, [](VideoFieldMap& t) { t.SetPlaybackRate(2.0f); },
     [](VideoFieldMap& t) { return t.GetPlaybackRate() == 2.0f; }},
    {"EndCondition", kEndConditionChunk, [](VideoFieldMap& t) { t.SetEndCondition(2); },
     [](VideoFieldMap& t) { return t.GetEndCondition() == 2; }},
    {"FieldOrder", kFieldOrderChunk, [](VideoFieldMap& t) { t.SetFieldOrder(1); },
     [](VideoFieldMap& t) {
       // The field order is held in three places, so all three must have kept it.
       return t.GetFieldOrder() == 1 && TextureProbe::ColorSampler(t).FieldOrder() == 1 &&
              TextureProbe::AlphaSampler(t).FieldOrder() == 1;
     }}};

INSTANTIATE_TEST_SUITE_P(Table, ShortValueChunk, ::testing::ValuesIn(kShortChunkCases),
                         CaseName<ShortChunkCase>);

}  // namespace
}  // namespace storage_tests
