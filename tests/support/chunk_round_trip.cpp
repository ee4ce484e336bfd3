/*
 * Moves an object's chunks to and from bytes in memory, and reads or builds chunk runs for tests.
 * The readers walk the bytes with a LoadStream of their own, closing a chunk to reach its next
 * sibling. ChunkWriter goes the other way: its calls feed a SaveStream over its own sink, and
 * Finish checks that stream before it hands out the bytes.
 */
#include "tests/support/chunk_round_trip.h"

#include <stdexcept>
#include <utility>

namespace testing_support {

using minihost::scene::LoadStream;
using minihost::scene::MemorySink;
using minihost::scene::MemorySource;
using minihost::scene::SaveStream;

Bytes SaveChunks(ReferenceMaker& object, IOResult* result) {
  minihost::scene::SavedChunks saved = minihost::scene::SaveToChunks(object);
  if (result) *result = saved.saved;
  // A member of a local is not moved by a plain return, so without std::move the bytes would be
  // copied. They come back whatever Save answered.
  return std::move(saved.bytes);
}

IOResult LoadChunks(ReferenceMaker& object, const Bytes& bytes, int* notices) {
  return minihost::scene::LoadFromChunks(object, bytes, notices);
}

namespace {

struct Walk {
  explicit Walk(const Bytes& bytes, uint64_t begin) : source(bytes), stream(source, begin) {}
  // Must stay declared before stream: members are built in this order, and stream is built on
  // source.
  MemorySource source;
  LoadStream stream;
};

// Records a chunk before descending, so a container comes ahead of its children. Inside an opened
// container OpenNextChunk steps through the children; when it finds no more, the caller's close
// ends the container itself.
void FindIn(LoadStream& stream, uint16_t id, std::vector<uint64_t>& found) {
  while (stream.OpenNextChunk() == kIoOk) {
    if (stream.CurrentChunkId() == id) found.push_back(stream.CurChunkOffset());
    if (stream.CurChunkIsContainer()) FindIn(stream, id, found);
    stream.CloseCurrentChunk();
  }
}

}  // namespace

std::vector<uint16_t> ChunkIds(const Bytes& bytes, uint64_t begin) {
  Walk walk(bytes, begin);
  std::vector<uint16_t> ids;
  while (walk.stream.OpenNextChunk() == kIoOk) {
    ids.push_back(walk.stream.CurrentChunkId());
    walk.stream.CloseCurrentChunk();
  }
  return ids;
}

Bytes ChunkPayload(const Bytes& bytes, uint16_t id, uint64_t begin) {
  Walk walk(bytes, begin);
  while (walk.stream.OpenNextChunk() == kIoOk) {
    if (walk.stream.CurrentChunkId() == id) {
      // The size counts from the chunk's offset and includes 6 bytes ahead of the payload: a chunk
      // at 10 of size 14 gives bytes 16 to 23.
      uint64_t start = walk.stream.CurChunkOffset() + 6;
      uint64_t end = walk.stream.CurChunkOffset() + walk.stream.CurChunkSize();
      return Bytes(bytes.begin() + static_cast<long>(start),
                   bytes.begin() + static_cast<long>(end));
    }
    walk.stream.CloseCurrentChunk();
  }
  return {};
}

std::vector<uint64_t> FindChunks(const Bytes& bytes, uint16_t id, uint64_t begin) {
  Walk walk(bytes, begin);
  std::vector<uint64_t> found;
  FindIn(walk.stream, id, found);
  return found;
}

int64_t FindChunk(const Bytes& bytes, uint16_t id, uint64_t begin) {
  std::vector<uint64_t> found = FindChunks(bytes, id, begin);
  return found.empty() ? -1 : static_cast<int64_t>(found.front());
}

ChunkWriter::ChunkWriter()
    : sink(std::make_unique<MemorySink>()), stream(std::make_unique<SaveStream>(*sink)) {}

ChunkWriter& ChunkWriter::Begin(uint16_t id) {
  stream->BeginChunk(id);
  return *this;
}

ChunkWriter& ChunkWriter::BeginContainer(uint16_t id) {
  stream->BeginContainer(id);
  return *this;
}

ChunkWriter& ChunkWriter::End() {
  stream->EndChunk();
  return *this;
}

ChunkWriter& ChunkWriter::Raw(const void* data, uint32_t count) {
  uint32_t written = 0;
  stream->Write(data, count, &written);
  return *this;
}

ChunkWriter& ChunkWriter::String(const std::string& text) {
  stream->WriteString(text.c_str());
  return *this;
}

ChunkWriter& ChunkWriter::RawChunk(uint16_t id, const Bytes& data) {
  Begin(id);
  // An empty vector may answer null from data(), so nothing is written then; the chunk is still
  // begun and ended.
  if (!data.empty()) Raw(data.data(), static_cast<uint32_t>(data.size()));
  return End();
}

Bytes ChunkWriter::Finish() {
  if (stream->Finish() != kIoOk) {
    throw std::runtime_error("hand-made chunks are malformed: " + stream->ErrorText());
  }
  return sink->Bytes();
}

}  // namespace testing_support
