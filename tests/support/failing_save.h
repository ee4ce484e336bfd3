// A save stream that fails on purpose: it passes everything to the host's memory save stream,
// but every write made while a chunk with the chosen id is open answers kIoError and writes
// nothing, as a full disk would.
#pragma once

#include <cstdint>
#include <vector>

#include "host/iosave.h"
#include "minihost/scene/byte_sink.h"
#include "minihost/scene/save_stream.h"

namespace testing_support {

class FailingSave final : public ISave {
 public:
  explicit FailingSave(uint16_t failingChunk) : failing(failingChunk), stream(sink) {}

  void BeginChunk(uint16_t id) override {
    open.push_back(id);
    stream.BeginChunk(id);
  }
  void EndChunk() override {
    if (!open.empty()) open.pop_back();
    stream.EndChunk();
  }
  IOResult Write(const void* bytes, uint32_t count, uint32_t* written) override {
    if (Failing()) {
      if (written) *written = 0;
      return kIoError;
    }
    return stream.Write(bytes, count, written);
  }
  IOResult WriteString(const char* text) override {
    return Failing() ? kIoError : stream.WriteString(text);
  }

  // Chunks still open after the object's Save (a Save that stopped half-way leaves some).
  int OpenChunks() const { return static_cast<int>(open.size()); }
  // What reached the stream, with every open chunk ended.
  std::vector<unsigned char> Bytes() {
    while (!open.empty()) EndChunk();
    return sink.Bytes();
  }

 private:
  bool Failing() const {
    for (uint16_t id : open) {
      if (id == failing) return true;
    }
    return false;
  }

  uint16_t failing;
  std::vector<uint16_t> open;
  minihost::scene::MemorySink sink;
  minihost::scene::SaveStream stream;
};

}  // namespace testing_support
