// The host's load stream: walks the nested chunks of a source. Every read is bounded by the
// current chunk, every chunk by its parent, the outermost level by the source's end; a header
// that breaks these bounds is reported as damage (kIoError) with its byte offset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/iosave.h"
#include "minihost/scene/byte_source.h"

namespace minihost::scene {

class LoadStream final : public ILoad {
 public:
  // Reads the chunks that fill source from byte offset begin to its end.
  explicit LoadStream(ByteSource& source, uint64_t begin = 0);
  // Deletes, without running them, the callbacks that were never run.
  ~LoadStream() override;
  LoadStream(const LoadStream&) = delete;
  LoadStream& operator=(const LoadStream&) = delete;

  IOResult OpenNextChunk() override;
  uint16_t CurrentChunkId() override;  // 0 outside every chunk
  // Reads from where the last read of the current chunk stopped. Fewer bytes than count are
  // left: all that is left is read and the answer is kIoError.
  IOResult Read(void* bytes, uint32_t count, uint32_t* read) override;
  // A chunk whose payload does not end in a 0 byte is a failed read (kIoError) but no damage:
  // the stream goes on, and keeps a warning naming the chunk.
  IOResult ReadStringChunk(char** text) override;
  IOResult CloseCurrentChunk() override;
  void RegisterPostLoadCallback(PostLoadCallback* callback) override;
  void NotifyOlderLayout() override;

  // What the host itself asks about the current chunk.
  uint32_t CurChunkSize() const;  // header and payload, without the container bit
  bool CurChunkIsContainer() const;
  uint64_t CurChunkOffset() const;  // the offset of its header
  int Depth() const { return static_cast<int>(open.size()); }

  // Runs the registered callbacks in registration order, once; each deletes itself.
  void RunPostLoadCallbacks();
  // Deletes the registered callbacks without running them.
  void DiscardPostLoadCallbacks();
  int OlderLayoutNotices() const { return olderLayoutNotices; }
  // What was wrong but not damage, one line each ("byte N: string chunk ID lacks ...").
  const std::vector<std::string>& Warnings() const { return warnings; }

  // The first damage found: its byte offset and what was wrong.
  bool HasError() const { return !errorText.empty(); }
  uint64_t ErrorOffset() const { return errorOffset; }
  const std::string& ErrorText() const { return errorText; }

 private:
  struct Chunk {
    uint16_t id = 0;
    uint64_t start = 0;  // the header's offset
    uint64_t end = 0;    // one past the payload
    bool container = true;
    uint64_t cursor = 0;  // the next child's offset, or the next byte to read
    std::string text;     // the payload read as a string, kept until the chunk is closed
  };

  Chunk& Current() { return open.empty() ? outermost : open.back(); }
  const Chunk& Current() const { return open.empty() ? outermost : open.back(); }
  uint64_t PayloadStart(const Chunk& chunk) const;
  IOResult Damage(uint64_t offset, const std::string& why);

  ByteSource& source;
  Chunk outermost;
  std::vector<Chunk> open;
  std::vector<PostLoadCallback*> callbacks;
  int olderLayoutNotices = 0;
  std::vector<std::string> warnings;
  uint64_t errorOffset = 0;
  std::string errorText;
};

}  // namespace minihost::scene
