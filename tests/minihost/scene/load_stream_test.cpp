// The load stream: opening chunks and their ends, reads bounded by the current chunk, string
// chunks, skipping on close, damage with its offset, and the post-load callbacks.
#include "minihost/scene/load_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minihost/scene/byte_source.h"
#include "tests/support/chunk_round_trip.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"

namespace minihost::scene {
namespace {

using testing_support::Bytes;
using testing_support::ChunkWriter;

// 1 container { 2 "abcd", 3 container { 4 "xy" } }, 5 "e"
Bytes ColorAt() {
  // Sizes include the 6-byte headers: chunk 1 spans bytes 0 to 30, chunk 2 starts at 6, chunk 3 at
  // 16, chunk 4 at 22, and chunk 5 follows at 30.
  return ChunkWriter()
      .BeginContainer(1)
      .RawChunk(2, {'a', 'b', 'c', 'd'})
      .BeginContainer(3)
      .RawChunk(4, {'x', 'y'})
      .End()
      .End()
      .RawChunk(5, {'e'})
      .Finish();
}

TEST(LoadStream, WalksNestedChunksAndAnswersTheEndOfEachLevel) {
  MemorySource source(ColorAt());
  LoadStream stream(source);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  EXPECT_EQ(stream.CurrentChunkId(), 1);
  EXPECT_TRUE(stream.CurChunkIsContainer());
  // The header itself, then chunk 2 with 6 + 4 bytes, then chunk 3 with its own header and the 8
  // bytes of chunk 4: 30 in all, without the container bit.
  EXPECT_EQ(stream.CurChunkSize(), 6u + 10u + 14u);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  EXPECT_EQ(stream.CurrentChunkId(), 2);
  EXPECT_FALSE(stream.CurChunkIsContainer());
  EXPECT_EQ(stream.CloseCurrentChunk(), kIoOk);  // unread data is skipped
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  EXPECT_EQ(stream.CurrentChunkId(), 3);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  EXPECT_EQ(stream.CurrentChunkId(), 4);
  EXPECT_EQ(stream.CloseCurrentChunk(), kIoOk);
  // The end of a level closes nothing. Chunk 3 is still open here and needs its own close before
  // chunk 1 can be asked for its next child.
  EXPECT_EQ(stream.OpenNextChunk(), kIoEnd);
  EXPECT_EQ(stream.CloseCurrentChunk(), kIoOk);
  EXPECT_EQ(stream.OpenNextChunk(), kIoEnd);
  EXPECT_EQ(stream.CloseCurrentChunk(), kIoOk);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  EXPECT_EQ(stream.CurrentChunkId(), 5);
  EXPECT_EQ(stream.CloseCurrentChunk(), kIoOk);
  EXPECT_EQ(stream.OpenNextChunk(), kIoEnd);
  // Closing too often is the caller's mistake, answered on the spot. It is not damage in the data,
  // so HasError stays false.
  EXPECT_EQ(stream.CloseCurrentChunk(), kIoError);  // nothing is open
  EXPECT_FALSE(stream.HasError());
}

TEST(LoadStream, ReadsStopAtTheEndOfTheCurrentChunk) {
  MemorySource source(ColorAt());
  LoadStream stream(source);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);  // chunk 2, "abcd", followed by chunk 3's header
  char buffer[16] = {};
  uint32_t read = 0;
  EXPECT_EQ(stream.Read(buffer, 3, &read), kIoOk);
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  // A read that asks for too much still delivers what is left, here the one byte 'd', and the
  // count says how much of the buffer is valid. The error tells the caller that it fell short.
  EXPECT_EQ(stream.Read(buffer, 8, &read), kIoError);
  EXPECT_EQ(read, 1u);
  EXPECT_EQ(buffer[0], 'd');
  EXPECT_EQ(stream.Read(buffer, 1, &read), kIoError);
  EXPECT_EQ(read, 0u);
  stream.CloseCurrentChunk();
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  EXPECT_EQ(stream.CurrentChunkId(), 3);  // the read did not run into it
}

TEST(LoadStream, ReadsOutsideDataChunksAreRefused) {
  MemorySource source(ColorAt());
  LoadStream stream(source);
  char buffer[4];
  // Starts at 9 so that the check below proves a refused read sets the count to 0 and does not
  // leave it untouched.
  uint32_t read = 9;
  EXPECT_EQ(stream.Read(buffer, 1, &read), kIoError);  // outside every chunk
  EXPECT_EQ(read, 0u);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  // A container's bytes are the headers and data of its children, reachable only by opening them,
  // so both kinds of read are refused.
  EXPECT_EQ(stream.Read(buffer, 1, &read), kIoError);  // a container
  char* text = nullptr;
  EXPECT_EQ(stream.ReadStringChunk(&text), kIoError);
}

TEST(LoadStream, LastChunkCannotBeReadPastTheFile) {
  Bytes bytes = ChunkWriter().RawChunk(5, {'1', '2'}).Finish();
  MemorySource source(bytes);
  LoadStream stream(source);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  char buffer[8];
  uint32_t read = 0;
  EXPECT_EQ(stream.Read(buffer, 8, &read), kIoError);
  EXPECT_EQ(read, 2u);
}

TEST(LoadStream, StringChunkMustHoldItsTerminatingZero) {
  // Chunk 2 is an empty string and still holds one byte, its 0; chunk 4 holds none and is
  // therefore no string. Chunk 5 has the same form that StringChunk would write. The chunks start
  // at bytes 0, 11, 18, 26 and 32.
  Bytes bytes = ChunkWriter()
                    .StringChunk(1, "name")
                    .StringChunk(2, "")
                    .RawChunk(3, {'n', 'o'})
                    .RawChunk(4, {})
                    .RawChunk(5, {'o', 'k', 0})
                    .Finish();
  MemorySource source(bytes);
  LoadStream stream(source);
  char* text = nullptr;
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  ASSERT_EQ(stream.ReadStringChunk(&text), kIoOk);
  EXPECT_STREQ(text, "name");
  stream.CloseCurrentChunk();
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  ASSERT_EQ(stream.ReadStringChunk(&text), kIoOk);
  EXPECT_STREQ(text, "");
  stream.CloseCurrentChunk();
  for (int id : {3, 4}) {
    ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
    EXPECT_EQ(stream.CurrentChunkId(), id);
    EXPECT_EQ(stream.ReadStringChunk(&text), kIoError);
    stream.CloseCurrentChunk();
  }
  // A failed read for the one who asked, not damage: the chunks after it are read as before.
  EXPECT_FALSE(stream.HasError());
  // The offsets are those of the chunk headers: 11 bytes for "name" and 7 for the empty string put
  // chunk 3 at 18, and its 8 bytes put chunk 4 at 26.
  EXPECT_EQ(stream.Warnings(),
            (std::vector<std::string>{"byte 18: string chunk 3 lacks its terminating 0",
                                      "byte 26: string chunk 4 lacks its terminating 0"}));
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  ASSERT_EQ(stream.ReadStringChunk(&text), kIoOk);
  EXPECT_STREQ(text, "ok");
}

TEST(LoadStream, EmptyDataChunkHasNoChildrenAndOtherDataChunksAreNotContainers) {
  Bytes bytes = ChunkWriter().RawChunk(1, {}).RawChunk(2, {'z'}).Finish();
  MemorySource source(bytes);
  LoadStream stream(source);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  // With no bytes inside there is nothing to misread as a child, so the answer is the ordinary
  // end. A data chunk with content answers an error instead, because its bytes are not chunk
  // headers.
  EXPECT_EQ(stream.OpenNextChunk(), kIoEnd);
  stream.CloseCurrentChunk();
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  EXPECT_EQ(stream.OpenNextChunk(), kIoError);
}

// One damaged file as raw bytes, with the place where the stream must report the damage: the start
// of the header at fault, counted from the start of the file.
struct DamageCase {
  const char* name;
  Bytes bytes;
  uint64_t offset;
  const char* words;  // part of the reason
};

class LoadStreamDamage : public ::testing::TestWithParam<DamageCase> {};

// Opens every chunk depth first until the stream answers something other than kIoOk/kIoEnd.
IOResult WalkAll(LoadStream& stream) {
  // The end of an inner level is normal and the walk goes on after closing that chunk. Any other
  // answer is passed straight up with the chunks still open, so the stream's error is seen as it
  // was first reported. An undamaged file ends in kIoEnd.
  IOResult opened;
  while ((opened = stream.OpenNextChunk()) == kIoOk) {
    if (stream.CurChunkIsContainer()) {
      IOResult inner = WalkAll(stream);
      if (inner != kIoEnd) return inner;
    }
    stream.CloseCurrentChunk();
  }
  return opened;
}

TEST_P(LoadStreamDamage, IsReportedWithItsOffset) {
  MemorySource source(GetParam().bytes);
  LoadStream stream(source);
  EXPECT_EQ(WalkAll(stream), kIoError);
  EXPECT_EQ(stream.ErrorOffset(), GetParam().offset);
  EXPECT_NE(stream.ErrorText().find(GetParam().words), std::string::npos) << stream.ErrorText();
}

// Numbers are stored lowest byte first, and 0x80 in the last size byte marks a container. In
// SizePastItsParent the child starts at 6 and claims 8 bytes, ending at 14: that is within the
// 14-byte file but past the parent's end at 13, so only the parent's bound can catch it.
// CutHeaderInsideAContainer has a parent of 9 bytes, which leaves 3 for a child header that needs
// 6.
const DamageCase kDamageCases[] = {
    {"SizePastTheFile", {1, 0, 7, 0, 0, 0}, 0, "past the end of the file"},
    {"SizePastItsParent",
     // container of size 6 + 7 holding a chunk that states 8
     {1, 0, 13, 0, 0, 0x80, 2, 0, 8, 0, 0, 0, 'a', 'b'},
     6,
     "past the end of its parent"},
    {"SizeBelowTheHeader", {1, 0, 5, 0, 0, 0}, 0, "less than its 6-byte header"},
    {"ZeroSizeContainer", {1, 0, 0, 0, 0, 0x80}, 0, "less than"},
    {"CutHeader", {1, 0, 6, 0, 0, 0, 2, 0, 6}, 6, "cut off"},
    {"CutHeaderInsideAContainer", {1, 0, 9, 0, 0, 0x80, 2, 0, 6}, 6, "cut off"}};

// GoogleTest accepts only letters, digits and underscores in these names, which limits what a
// case's name may contain.
std::string DamageName(const ::testing::TestParamInfo<DamageCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, LoadStreamDamage, ::testing::ValuesIn(kDamageCases), DamageName);

TEST(LoadStream, BeginsAtTheGivenOffset) {
  Bytes bytes = {'H', 'D', 'R'};
  Bytes chunks = ChunkWriter().RawChunk(7, {'q'}).Finish();
  bytes.insert(bytes.end(), chunks.begin(), chunks.end());
  MemorySource source(bytes);
  // Reading starts after the three bytes "HDR". The chunk's offset is still counted from the start
  // of the source, so it is 3 and not 0.
  LoadStream stream(source, 3);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  EXPECT_EQ(stream.CurrentChunkId(), 7);
  EXPECT_EQ(stream.CurChunkOffset(), 3u);
}

TEST(LoadStream, FileSourceReadsTheSameChunks) {
  testing_support::TempDir dir;
  Bytes bytes = ColorAt();
  std::string path = testing_support::WriteBytes(dir.Path() / "chunks.bin",
                                                 std::vector<uint8_t>(bytes.begin(), bytes.end()));
  // Size and content must match the bytes held in memory, so that the stream behaves alike on
  // either kind of source.
  FileSource source(path);
  ASSERT_TRUE(source.IsOpen());
  EXPECT_EQ(source.Size(), bytes.size());
  LoadStream stream(source);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  char buffer[4];
  uint32_t read = 0;
  EXPECT_EQ(stream.Read(buffer, 4, &read), kIoOk);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_FALSE(FileSource(dir.File("absent.bin")).IsOpen());
  EXPECT_FALSE(FileSource(dir.Path().string()).IsOpen());  // a folder holds no bytes
}

// Records its runs into a shared log and counts its own deletion.
class LoggingCallback final : public PostLoadCallback {
 public:
  LoggingCallback(int tag, std::vector<int>* runs, int* deleted)
      : id(tag), log(runs), deletions(deleted) {}
  ~LoggingCallback() override { ++*deletions; }
  void RunAfterLoad(ILoad* iload) override {
    log->push_back(id);
    iload->NotifyOlderLayout();
    // A callback that runs owns its own deletion, so this must be the last statement, and the
    // stream must not touch the object afterwards. Only callbacks that never ran are left for the
    // stream to delete.
    delete this;
  }

 private:
  int id;
  std::vector<int>* log;
  int* deletions;
};

TEST(LoadStream, CallbacksRunOnceInRegistrationOrder) {
  std::vector<int> runs;
  int deleted = 0;
  {
    MemorySource source(Bytes{});
    LoadStream stream(source);
    // The tags are out of numerical order, so the expected 3, 1, 2 can only come from the order of
    // registration.
    for (int tag : {3, 1, 2})
      stream.RegisterPostLoadCallback(new LoggingCallback(tag, &runs, &deleted));
    stream.RunPostLoadCallbacks();
    EXPECT_EQ(runs, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(deleted, 3);
    // Each callback gives one notice through the ILoad it was handed, so three notices show that
    // all of them reached this stream.
    EXPECT_EQ(stream.OlderLayoutNotices(), 3);
    // The second call must find no callbacks left: those that ran have deleted themselves, and
    // running them again would use freed objects.
    stream.RunPostLoadCallbacks();
    EXPECT_EQ(runs.size(), 3u);
  }
  // Still three once the stream is gone, so its destructor did not delete the finished callbacks a
  // second time.
  EXPECT_EQ(deleted, 3);
}

TEST(LoadStream, CallbacksNeverRunAreDeletedUnrun) {
  std::vector<int> runs;
  int deleted = 0;
  {
    MemorySource source(Bytes{});
    LoadStream stream(source);
    stream.RegisterPostLoadCallback(new LoggingCallback(1, &runs, &deleted));
    stream.RegisterPostLoadCallback(new LoggingCallback(2, &runs, &deleted));
  }
  // The stream's destructor deletes what was registered but does not run it, as the load never got
  // that far.
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(deleted, 2);
}

}  // namespace
}  // namespace minihost::scene
