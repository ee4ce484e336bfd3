/*
 * Writes nested chunks whose sizes are unknown until they end: beginning one appends a header with
 * a blank size, and ending it fills the size in. A chunk holds either data or children, and the
 * stack of open chunks enforces this. Failures do not stop the stream; the first one is kept and
 * decides what Finish answers.
 */
#include "minihost/scene/save_stream.h"

#include <cstring>

#include "minihost/scene/chunk_format.h"

namespace minihost::scene {

SaveStream::SaveStream(ByteSink& s) : sink(s) {}

void SaveStream::BeginChunk(uint16_t id) { StartChunk(id, false); }

void SaveStream::BeginContainer(uint16_t id) { StartChunk(id, true); }

void SaveStream::StartChunk(uint16_t id, bool container) {
  if (!open.empty()) {
    OpenNextChunk& parent = open.back();
    // The failure is only recorded: the child is still opened, so the caller's EndChunk keeps its
    // partner.
    if (parent.hasData) {
      Fail("chunk " + std::to_string(id) + " begun inside chunk " + std::to_string(parent.id) +
           ", which holds data");
    }
    // A chunk begun as plain becomes a container with its first child; the mark reaches the file
    // when it ends.
    parent.container = true;
  }
  unsigned char header[kChunkHeaderSize] = {};
  std::memcpy(header, &id, sizeof id);
  // Taken before the header is appended, since the size counts the header too.
  uint64_t start = sink.Size();
  if (!sink.Append(header, sizeof header)) Fail("the chunk header could not be written");
  open.push_back({id, start, container, false});
}

void SaveStream::EndChunk() {
  if (open.empty()) {
    Fail("a chunk was ended that was never begun");
    return;
  }
  OpenNextChunk chunk = open.back();
  open.pop_back();
  // A chunk begun at 100 with 14 payload bytes ends at 120: size 20, written at 102, just after
  // the id.
  uint64_t size = sink.Size() - chunk.start;
  if (size > kMaxChunkSize) {
    Fail("chunk " + std::to_string(chunk.id) + " is too large for its size field");
    return;
  }
  uint32_t field = static_cast<uint32_t>(size) | (chunk.container ? kContainerBit : 0);
  if (!sink.Overwrite(chunk.start + kChunkIdSize, &field, sizeof field)) {
    Fail("the size of chunk " + std::to_string(chunk.id) + " could not be written");
  }
}

IOResult SaveStream::AppendData(const void* bytes, uint32_t count) {
  if (open.empty()) {
    Fail("data written outside every chunk");
    return kIoError;
  }
  OpenNextChunk& chunk = open.back();
  if (chunk.container) {
    Fail("data written into chunk " + std::to_string(chunk.id) + ", which holds child chunks");
    return kIoError;
  }
  // Set even for a count of 0, so a child begun afterwards is refused.
  chunk.hasData = true;
  if (!sink.Append(bytes, count)) {
    Fail("the data of chunk " + std::to_string(chunk.id) + " could not be written");
    return kIoError;
  }
  return kIoOk;
}

IOResult SaveStream::Write(const void* bytes, uint32_t count, uint32_t* written) {
  IOResult result = AppendData(bytes, count);
  if (written) *written = result == kIoOk ? count : 0;
  return result;
}

IOResult SaveStream::WriteString(const char* text) {
  if (!text) text = "";
  // The terminating 0 is stored too, so an empty string takes one byte.
  return AppendData(text, static_cast<uint32_t>(std::strlen(text) + 1));
}

IOResult SaveStream::Finish() {
  if (!open.empty()) Fail("chunk " + std::to_string(open.back().id) + " was never ended");
  return Failed() ? kIoError : kIoOk;
}

void SaveStream::Fail(const std::string& why) {
  if (errorText.empty()) errorText = why;
}

}  // namespace minihost::scene
