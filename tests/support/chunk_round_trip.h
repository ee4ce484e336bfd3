// Scene chunks in memory for tests: an object's Save into bytes, bytes handed to an object's
// Load (both through the host's own round trip, minihost/scene/chunk_round_trip.h), the ids
// and offsets of the chunks in a run of bytes, and hand-made chunk runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/iosave.h"
#include "host/reference.h"
#include "minihost/scene/byte_sink.h"
#include "minihost/scene/chunk_round_trip.h"
#include "minihost/scene/byte_source.h"
#include "minihost/scene/load_stream.h"
#include "minihost/scene/save_stream.h"

namespace testing_support {

using Bytes = std::vector<unsigned char>;

// What object->Save wrote, as the chunks of a memory stream. *result receives Save's answer.
Bytes SaveChunks(ReferenceMaker& object, IOResult* result = nullptr);

// A load of bytes into one object, kept open so that a test can look at the object between
// its Load and the post-load callbacks, as the host's scene loader would.
using ChunkLoad = minihost::scene::ChunkLoad;

// Loads bytes into object and runs the callbacks when the load succeeded. *notices receives
// how often the object reported an older layout.
IOResult LoadChunks(ReferenceMaker& object, const Bytes& bytes, int* notices = nullptr);

// The ids of the chunks at the outermost level of bytes, in order.
std::vector<uint16_t> ChunkIds(const Bytes& bytes, uint64_t begin = 0);
// The payload of the first chunk at the outermost level with this id; empty when none.
Bytes ChunkPayload(const Bytes& bytes, uint16_t id, uint64_t begin = 0);
// The offsets of the chunks with this id anywhere in bytes, depth first in file order.
std::vector<uint64_t> FindChunks(const Bytes& bytes, uint16_t id, uint64_t begin = 0);
// The offset of the first of them; -1 when none.
int64_t FindChunk(const Bytes& bytes, uint16_t id, uint64_t begin = 0);

// Builds chunk runs by hand, through the host's save stream.
class ChunkWriter {
 public:
  ChunkWriter();
  ChunkWriter& Begin(uint16_t id);
  ChunkWriter& BeginContainer(uint16_t id);
  ChunkWriter& End();
  ChunkWriter& Raw(const void* data, uint32_t count);
  ChunkWriter& Int(int32_t value) { return Raw(&value, sizeof value); }
  ChunkWriter& Float(float value) { return Raw(&value, sizeof value); }
  ChunkWriter& String(const std::string& text);  // with its terminating 0
  // Whole chunks.
  ChunkWriter& IntChunk(uint16_t id, int32_t value) { return Begin(id).Int(value).End(); }
  ChunkWriter& FloatChunk(uint16_t id, float value) { return Begin(id).Float(value).End(); }
  ChunkWriter& StringChunk(uint16_t id, const std::string& t) { return Begin(id).String(t).End(); }
  ChunkWriter& EmptyChunk(uint16_t id) { return Begin(id).End(); }
  ChunkWriter& RawChunk(uint16_t id, const Bytes& data);
  Bytes Finish();

 private:
  std::unique_ptr<minihost::scene::MemorySink> sink;
  std::unique_ptr<minihost::scene::SaveStream> stream;
};

}  // namespace testing_support
