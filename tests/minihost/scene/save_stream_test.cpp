// The save stream: chunk headers, sizes filled in at the end, the container bit, and the
// writes it refuses; on memory and on files alike.
#include "minihost/scene/save_stream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "minihost/scene/byte_sink.h"
#include "tests/support/temp_dir.h"

namespace minihost::scene {
namespace {

using Bytes = std::vector<unsigned char>;

// id 0x0102 container { id 0x0304 with "ab", id 0x0506 empty }
void WriteSample(SaveStream& stream) {
  // The outer chunk is begun like any other and becomes a container when its first child begins.
  // Every begin has its own EndChunk, innermost first, or Finish would fail.
  uint32_t written = 0;
  stream.BeginChunk(0x0102);
  stream.BeginChunk(0x0304);
  EXPECT_EQ(stream.Write("ab", 2, &written), kIoOk);
  EXPECT_EQ(written, 2u);
  stream.EndChunk();
  stream.BeginChunk(0x0506);
  stream.EndChunk();
  stream.EndChunk();
}

// Ids and sizes are stored lowest byte first, and each size counts its own 6-byte header. The
// container bit is the top bit of the size, hence the 0x80 beside the 20. The empty chunk 0x0506
// was begun as a plain chunk and has no such bit.
const Bytes kSample = {0x02, 0x01, 20, 0, 0, 0x80,  // container: 6 + 8 + 6
                       0x04, 0x03, 8,  0, 0, 0,    'a', 'b', 0x06, 0x05, 6, 0, 0, 0};

TEST(SaveStream, NestedChunksGetTheirSizesAndTheContainerBit) {
  MemorySink sink;
  SaveStream stream(sink);
  WriteSample(stream);
  EXPECT_EQ(stream.Finish(), kIoOk);
  EXPECT_EQ(sink.Bytes(), kSample);
}

TEST(SaveStream, FileSinkWritesTheSameBytes) {
  testing_support::TempDir dir;
  std::string path = dir.File("chunks.bin");
  {
    // The sink is closed, and its scope left, before the file is read back, so that buffered bytes
    // have reached it. Finish comes before Close because the stream writes through the sink.
    FileSink sink(path);
    ASSERT_TRUE(sink.IsOpen());
    SaveStream stream(sink);
    WriteSample(stream);
    EXPECT_EQ(stream.Finish(), kIoOk);
    EXPECT_TRUE(sink.Close());
  }
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  Bytes read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(read, kSample);
}

TEST(SaveStream, StringIsWrittenWithItsTerminatingZero) {
  MemorySink sink;
  SaveStream stream(sink);
  stream.BeginChunk(7);
  EXPECT_EQ(stream.WriteString("hi"), kIoOk);
  stream.EndChunk();
  stream.BeginChunk(8);
  EXPECT_EQ(stream.WriteString(""), kIoOk);
  stream.EndChunk();
  // The final 0 counts towards the size: "hi" gives 6 + 3 = 9, and the empty string gives 6 + 1 =
  // 7.
  EXPECT_EQ(sink.Bytes(), (Bytes{7, 0, 9, 0, 0, 0, 'h', 'i', 0, 8, 0, 7, 0, 0, 0, 0}));
}

TEST(SaveStream, ContainerBegunAsSuchKeepsItsBitWhenEmpty) {
  MemorySink sink;
  SaveStream stream(sink);
  // With no child to mark the chunk as a container, only BeginContainer can set the bit.
  stream.BeginContainer(9);
  stream.EndChunk();
  EXPECT_EQ(stream.Finish(), kIoOk);
  EXPECT_EQ(sink.Bytes(), (Bytes{9, 0, 6, 0, 0, 0x80}));
}

TEST(SaveStream, RefusesDataOutsideChunksAndMixedChunks) {
  uint32_t written = 99;
  {
    MemorySink sink;
    SaveStream stream(sink);
    // A refused write reports no bytes written and also fails the stream for good: Finish answers
    // the error although nothing else went wrong.
    EXPECT_EQ(stream.Write("x", 1, &written), kIoError);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(stream.Finish(), kIoError);
  }
  {
    MemorySink sink;
    SaveStream stream(sink);
    stream.BeginChunk(1);
    stream.BeginChunk(2);
    stream.EndChunk();
    EXPECT_EQ(stream.Write("x", 1, &written), kIoError);  // data after a child chunk
    stream.EndChunk();
    EXPECT_EQ(stream.Finish(), kIoError);
  }
  {
    MemorySink sink;
    SaveStream stream(sink);
    stream.BeginChunk(1);
    stream.Write("x", 1, &written);
    stream.BeginChunk(2);  // a child after data
    // The misuse does not stop the calls that follow; they stay balanced, and the error comes out
    // at Finish along with a text.
    stream.EndChunk();
    stream.EndChunk();
    EXPECT_EQ(stream.Finish(), kIoError);
    EXPECT_FALSE(stream.ErrorText().empty());
  }
}

TEST(SaveStream, UnbalancedChunksFailTheStream) {
  {
    MemorySink sink;
    SaveStream stream(sink);
    stream.BeginChunk(1);
    // Chunk 1 is still open, so the output is incomplete and Finish must not answer success.
    EXPECT_EQ(stream.Finish(), kIoError);
  }
  {
    MemorySink sink;
    SaveStream stream(sink);
    stream.EndChunk();
    EXPECT_EQ(stream.Finish(), kIoError);
  }
}

TEST(FileSink, UncreatableFileIsReported) {
  testing_support::TempDir dir;
  // The sink does not create missing folders. A sink that never opened refuses each append and
  // also fails its Close, so a caller that checks only Close still learns of it.
  FileSink sink(dir.File("missing-folder/chunks.bin"));
  EXPECT_FALSE(sink.IsOpen());
  EXPECT_FALSE(sink.Append("x", 1));
  EXPECT_FALSE(sink.Close());
}

}  // namespace
}  // namespace minihost::scene
