// The host's save stream: writes nested chunks into a sink. A chunk's size is filled in when it
// ends; a chunk that receives child chunks (or was begun as a container) gets the container bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/iosave.h"
#include "minihost/scene/byte_sink.h"

namespace minihost::scene {

class SaveStream final : public ISave {
 public:
  explicit SaveStream(ByteSink& sink);

  void BeginChunk(uint16_t id) override;
  void EndChunk() override;
  // Both fail with kIoError outside a chunk, inside a chunk that holds child chunks, and when
  // the sink fails.
  IOResult Write(const void* bytes, uint32_t count, uint32_t* written) override;
  IOResult WriteString(const char* text) override;

  // Begins a chunk that is marked as a container even when nothing is put into it.
  void BeginContainer(uint16_t id);

  // kIoOk when every operation so far succeeded and every chunk was ended; else kIoError, with
  // the first failure in ErrorText.
  IOResult Finish();
  bool Failed() const { return !errorText.empty(); }
  const std::string& ErrorText() const { return errorText; }

 private:
  struct OpenNextChunk {
    uint16_t id;
    uint64_t start;  // offset of the chunk's header in the sink
    bool container;
    bool hasData;
  };

  void StartChunk(uint16_t id, bool container);
  IOResult AppendData(const void* bytes, uint32_t count);
  void Fail(const std::string& why);

  ByteSink& sink;
  std::vector<OpenNextChunk> open;
  std::string errorText;
};

}  // namespace minihost::scene
