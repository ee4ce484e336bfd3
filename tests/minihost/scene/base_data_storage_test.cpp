// The host's own stored forms: a map's base data (MtlBase) and an image description
// (BitmapInfo), each read back from what it wrote, with unknown chunks skipped and damage
// answered.
#include <gtest/gtest.h>

#include "host/bitmap.h"
#include "host/mtlbase.h"
#include "minihost/scene/byte_sink.h"
#include "minihost/scene/byte_source.h"
#include "minihost/scene/load_stream.h"
#include "minihost/scene/save_stream.h"
#include "tests/support/chunk_round_trip.h"
#include "tests/support/failing_save.h"

namespace minihost::scene {
namespace {

using testing_support::Bytes;
using testing_support::ChunkWriter;

// A map with nothing but the base data, so that MtlBase's own Save and Load are what runs.
class BareMap final : public MtlBase {
 public:
  Class_ID ClassID() override { return Class_ID(0x5CE0001, 0x5CE0002); }
  SuperClassId SuperClassID() override { return 0x5CE; }
};

// Finish is checked as well as Save, so a chunk left open by Save would also fail the test that
// uses these bytes.
Bytes SaveInfo(const BitmapInfo& info) {
  MemorySink sink;
  SaveStream stream(sink);
  EXPECT_EQ(info.Save(&stream), kIoOk);
  EXPECT_EQ(stream.Finish(), kIoOk);
  return sink.Bytes();
}

// Loads into the caller's object, so a test can set values beforehand and see which survive. No
// chunk is opened first: the fields' chunks stand at the top level of the bytes.
IOResult LoadInfo(BitmapInfo& info, const Bytes& bytes) {
  MemorySource source(bytes);
  LoadStream stream(source);
  return info.Load(&stream);
}

TEST(MtlBaseStorage, NameAndIdentifierComeBack) {
  BareMap source;
  source.SetName("Map #3");
  // The top bit is set, so an identifier that was narrowed on its way through the stream would not
  // compare equal.
  source.SetIdentifier(0xA1B2C3D4);
  BareMap loaded;
  EXPECT_EQ(testing_support::LoadChunks(loaded, testing_support::SaveChunks(source)), kIoOk);
  EXPECT_EQ(loaded.GetName(), "Map #3");
  EXPECT_EQ(loaded.Identifier(), 0xA1B2C3D4u);
}

TEST(MtlBaseStorage, UnknownChunksAreSkippedAndMissingOnesLeaveTheValue) {
  BareMap loaded;
  // A value set beforehand shows the difference between a chunk that is absent, which leaves 5 in
  // place, and one that was read.
  loaded.SetIdentifier(5);
  // The unknown chunk comes first, so the name is found only if the loader steps over the whole of
  // it.
  Bytes bytes = ChunkWriter().IntChunk(0x7000, 1).StringChunk(0x1000, "kept").Finish();
  EXPECT_EQ(testing_support::LoadChunks(loaded, bytes), kIoOk);
  EXPECT_EQ(loaded.GetName(), "kept");
  EXPECT_EQ(loaded.Identifier(), 5u);
}

TEST(MtlBaseStorage, DamageIsAnswered) {
  // The last case is a bare header: id 0x1000 and a size of 0x40, so it claims 64 bytes where only
  // 6 exist.
  for (Bytes bytes : {ChunkWriter().RawChunk(0x1000, {'n'}).Finish(),   // no terminating 0
                      ChunkWriter().RawChunk(0x1001, {1, 2}).Finish(),  // short identifier
                      Bytes{0x00, 0x10, 0x40, 0, 0, 0}}) {              // size past the end
    BareMap loaded;
    loaded.SetIdentifier(5);
    EXPECT_EQ(testing_support::LoadChunks(loaded, bytes), kIoError);
    // A failed load must not leave a partly written identifier, even when two of its four bytes
    // were there to be read.
    EXPECT_EQ(loaded.Identifier(), 5u);
  }
}

TEST(MtlBaseStorage, FailingStreamIsAnswered) {
  BareMap source;
  // The stream fails at the name's chunk. The source has no name set, so this relies on Save
  // writing that chunk for an empty name too.
  testing_support::FailingSave stream(0x1000);
  EXPECT_EQ(source.Save(&stream), kIoError);
}

TEST(BitmapInfoStorage, EveryFieldComesBack) {
  BitmapInfo source;
  source.SetName("footage/clip.ifl");
  source.SetDevice("camera");
  // The sizes and frame numbers all differ from each other, so two fields stored in each other's
  // place would be noticed.
  source.width = 720;
  source.height = 486;
  source.firstFrame = 0;
  source.lastFrame = 29;
  source.flags = kBitmapInfoHasAlpha;
  source.currentFrame = 12;
  BitmapInfo loaded;
  EXPECT_EQ(LoadInfo(loaded, SaveInfo(source)), kIoOk);
  EXPECT_STREQ(loaded.Name(), "footage/clip.ifl");
  EXPECT_STREQ(loaded.Device(), "camera");
  EXPECT_EQ(loaded.width, 720);
  EXPECT_EQ(loaded.height, 486);
  EXPECT_EQ(loaded.firstFrame, 0);
  EXPECT_EQ(loaded.lastFrame, 29);
  EXPECT_EQ(loaded.flags, kBitmapInfoHasAlpha);
  EXPECT_EQ(loaded.currentFrame, 12);
}

TEST(BitmapInfoStorage, EmptyDescriptionComesBackEmpty) {
  BitmapInfo loaded;
  // An empty name is stored as a chunk of its own and so replaces the old one; a missing chunk
  // would have left "old.png" standing.
  loaded.SetName("old.png");
  EXPECT_EQ(LoadInfo(loaded, SaveInfo(BitmapInfo())), kIoOk);
  EXPECT_STREQ(loaded.Name(), "");
}

TEST(BitmapInfoStorage, ShortValueLeavesTheFieldAndIsAnswered) {
  BitmapInfo loaded;
  loaded.currentFrame = 4;
  // Two bytes are too few for the frame number, so the field must keep its 4 instead of taking a
  // half-read value.
  EXPECT_EQ(LoadInfo(loaded, ChunkWriter().RawChunk(0x1005, {9, 9}).Finish()), kIoError);
  EXPECT_EQ(loaded.currentFrame, 4);
}

TEST(BitmapInfoStorage, FailingStreamStillWritesEverythingElseAndIsAnswered) {
  BitmapInfo source;
  source.SetName("a.png");
  source.currentFrame = 3;
  // Only the device name's chunk fails; the rest reaches the stream.
  testing_support::FailingSave stream(0x1001);
  // Save remembers the failure and goes on, so the error is answered only after the remaining
  // chunks are written.
  EXPECT_EQ(source.Save(&stream), kIoError);
  Bytes bytes = stream.Bytes();
  BitmapInfo loaded;
  EXPECT_EQ(LoadInfo(loaded, bytes), kIoError);  // the empty device chunk has no string
  EXPECT_STREQ(loaded.Name(), "a.png");
  // All six ids are present in order; the failed device chunk still has its header, so the chunks
  // after it stay readable.
  EXPECT_EQ(testing_support::ChunkIds(bytes),
            (std::vector<uint16_t>{0x1000, 0x1001, 0x1002, 0x1003, 0x1004, 0x1005}));
}

}  // namespace
}  // namespace minihost::scene
