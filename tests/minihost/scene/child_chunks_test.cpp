// The chunk-reading loop of the host's stored forms: children in file order, every child closed
// again, and which failure it answers when several happen.
#include "minihost/scene/child_chunks.h"

#include <gtest/gtest.h>

#include <vector>

#include "minihost/scene/byte_source.h"
#include "minihost/scene/load_stream.h"
#include "tests/support/chunk_round_trip.h"

namespace minihost::scene {
namespace {

using testing_support::Bytes;
using testing_support::ChunkWriter;

// 1 container { 2 "ab", 3 container { 4 "x" }, 5 "" }, 6 "z"
Bytes Nested() {
  return ChunkWriter()
      .BeginContainer(1)
      .RawChunk(2, {'a', 'b'})
      .BeginContainer(3)
      .RawChunk(4, {'x'})
      .End()
      .RawChunk(5, {})
      .End()
      .RawChunk(6, {'z'})
      .Finish();
}

TEST(ReadChildChunks, ReadsTheChildrenOfTheCurrentChunkInOrderWithEachOneOpen) {
  MemorySource source(Nested());
  LoadStream stream(source);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  std::vector<uint16_t> seen;
  std::vector<int> depths;
  IOResult result = ReadChildChunks(stream, [&](uint16_t id) {
    seen.push_back(id);
    depths.push_back(stream.Depth());
    return kIoOk;  // chunk 3's child is left unread: the close skips it
  });
  EXPECT_EQ(result, kIoOk);
  EXPECT_EQ(seen, (std::vector<uint16_t>{2, 3, 5}));
  EXPECT_EQ(depths, (std::vector<int>{2, 2, 2}));
  // The stream is back in chunk 1, after its last child.
  EXPECT_EQ(stream.Depth(), 1);
  EXPECT_EQ(stream.OpenNextChunk(), kIoEnd);
  ASSERT_EQ(stream.CloseCurrentChunk(), kIoOk);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  EXPECT_EQ(stream.CurrentChunkId(), 6);
}

TEST(ReadChildChunks, StopsAtTheFirstFailingChildAndClosesIt) {
  MemorySource source(Nested());
  LoadStream stream(source);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  std::vector<uint16_t> seen;
  IOResult result = ReadChildChunks(stream, [&](uint16_t id) {
    seen.push_back(id);
    return id == 3 ? kIoError : kIoOk;
  });
  EXPECT_EQ(result, kIoError);
  EXPECT_EQ(seen, (std::vector<uint16_t>{2, 3}));
  EXPECT_EQ(stream.Depth(), 1);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);  // the child after the failing one
  EXPECT_EQ(stream.CurrentChunkId(), 5);
}

TEST(ReadChildChunks, AnswersTheChildsFailureBeforeAFailedClose) {
  MemorySource source(Nested());
  LoadStream stream(source);
  // A child that closes more than it opened leaves the loop's own close with nothing to close.
  constexpr IOResult kChildResult = 7;
  IOResult result = ReadChildChunks(stream, [&](uint16_t) {
    stream.CloseCurrentChunk();
    return kChildResult;
  });
  EXPECT_EQ(result, kChildResult);

  MemorySource again(Nested());
  LoadStream other(again);
  result = ReadChildChunks(other, [&](uint16_t) {
    other.CloseCurrentChunk();
    return kIoOk;
  });
  EXPECT_EQ(result, kIoError);  // the close found nothing open
}

TEST(ReadChildChunks, AnswersDamageFoundWhileOpeningAChild) {
  // A container of size 6 + 8 holding a whole chunk and a header that states 8 bytes.
  Bytes bytes = {1, 0, 14, 0, 0, 0x80, 2, 0, 6, 0, 0, 0, 3, 0};
  MemorySource source(bytes);
  LoadStream stream(source);
  ASSERT_EQ(stream.OpenNextChunk(), kIoOk);
  std::vector<uint16_t> seen;
  IOResult result = ReadChildChunks(stream, [&](uint16_t id) {
    seen.push_back(id);
    return kIoOk;
  });
  EXPECT_EQ(result, kIoError);
  EXPECT_EQ(seen, std::vector<uint16_t>{2});
  EXPECT_TRUE(stream.HasError());
}

}  // namespace
}  // namespace minihost::scene
