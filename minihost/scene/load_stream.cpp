/*
 * Keeps a stack of open chunks over a source, with an outermost level that stands for the whole
 * range and has no header. Opening a child checks its header against the bytes its parent has left
 * and pushes it; reads move the cursor of the top chunk; closing pops it and moves the parent's
 * cursor past it. Broken headers and unreadable bytes are recorded as damage, while misuse and
 * short reads only answer an error.
 */
#include "minihost/scene/load_stream.h"

#include <algorithm>
#include <cstring>

#include "minihost/scene/chunk_format.h"

namespace minihost::scene {

LoadStream::LoadStream(ByteSource& s, uint64_t begin) : source(s) {
  outermost.start = begin;
  // A begin past the source's end gives an empty level, so the subtraction of cursor from end
  // cannot wrap.
  outermost.end = std::max(begin, source.Size());
  outermost.cursor = begin;
}

LoadStream::~LoadStream() { DiscardPostLoadCallbacks(); }

// The outermost level has no header to step over.
uint64_t LoadStream::PayloadStart(const Chunk& chunk) const {
  return &chunk == &outermost ? chunk.start : chunk.start + kChunkHeaderSize;
}

IOResult LoadStream::OpenNextChunk() {
  Chunk& parent = Current();
  if (!parent.container) {
    // An empty chunk has no children whichever kind its header states, so a loop over its children
    // ends normally instead of reporting damage.
    if (parent.end == PayloadStart(parent)) return kIoEnd;
    return Damage(parent.start,
                  "chunk " + std::to_string(parent.id) + " holds data, not child chunks");
  }
  uint64_t at = parent.cursor;
  if (at == parent.end) return kIoEnd;
  uint64_t left = parent.end - at;
  if (left < kChunkHeaderSize) {
    return Damage(at, "a chunk header is cut off: " + std::to_string(left) + " of its " +
                          std::to_string(kChunkHeaderSize) + " bytes are there");
  }
  unsigned char header[kChunkHeaderSize];
  if (!source.ReadAt(at, header, sizeof header))
    return Damage(at, "the chunk header cannot be read");
  uint16_t id;
  uint32_t field;
  std::memcpy(&id, header, sizeof id);
  std::memcpy(&field, header + kChunkIdSize, sizeof field);
  // The top bit is the container mark, not part of the size.
  uint32_t size = field & ~kContainerBit;
  // A smaller size would put the chunk's end before its payload; size 0 would even leave the
  // parent's cursor where it was, and the same header would be opened forever.
  if (size < kChunkHeaderSize) {
    return Damage(at, "chunk " + std::to_string(id) + " states size " + std::to_string(size) +
                          ", less than its " + std::to_string(kChunkHeaderSize) + "-byte header");
  }
  if (size > left) {
    const char* where = open.empty() ? "the file" : "its parent chunk";
    return Damage(at, "chunk " + std::to_string(id) + " of size " + std::to_string(size) +
                          " runs past the end of " + where + " (" + std::to_string(left) +
                          " bytes left)");
  }
  // A header at 100 with the field 0x80000014 gives a container of size 20: start 100, end 120 and
  // the first child at 106.
  Chunk chunk;
  chunk.id = id;
  chunk.start = at;
  chunk.end = at + size;
  chunk.container = (field & kContainerBit) != 0;
  chunk.cursor = at + kChunkHeaderSize;
  open.push_back(std::move(chunk));
  return kIoOk;
}

uint16_t LoadStream::CurrentChunkId() { return Current().id; }

IOResult LoadStream::Read(void* bytes, uint32_t count, uint32_t* read) {
  if (read) *read = 0;
  if (open.empty() || open.back().container) return kIoError;
  Chunk& chunk = open.back();
  // With 3 bytes left and 4 asked, 3 are copied, read becomes 3 and the answer is kIoError.
  uint64_t available = std::min<uint64_t>(count, chunk.end - chunk.cursor);
  if (available > 0 && !source.ReadAt(chunk.cursor, bytes, available)) {
    return Damage(chunk.cursor,
                  "the data of chunk " + std::to_string(chunk.id) + " cannot be read");
  }
  chunk.cursor += available;
  if (read) *read = static_cast<uint32_t>(available);
  return available == count ? kIoOk : kIoError;
}

IOResult LoadStream::ReadStringChunk(char** text) {
  if (open.empty() || open.back().container) return kIoError;
  Chunk& chunk = open.back();
  // The string is the whole payload from its start, even if Read already took some of it.
  uint64_t begin = PayloadStart(chunk);
  std::string payload(chunk.end - begin, '\0');
  if (!payload.empty() && !source.ReadAt(begin, payload.data(), payload.size())) {
    return Damage(begin, "the string of chunk " + std::to_string(chunk.id) + " cannot be read");
  }
  if (payload.empty() || payload.back() != '\0') {
    // A failed read for the object that asked, which goes on by its own rule; the rest of the
    // file is as sound as before, so the stream records no damage, only a warning.
    warnings.push_back("byte " + std::to_string(chunk.start) + ": string chunk " +
                       std::to_string(chunk.id) + " lacks its terminating 0");
    // The payload counts as used up, so a later Read in this chunk finds nothing.
    chunk.cursor = chunk.end;
    return kIoError;
  }
  payload.pop_back();
  chunk.text = std::move(payload);
  chunk.cursor = chunk.end;
  // The pointer leads into the chunk's own text, so the caller must copy it before closing the
  // chunk or reading its string again.
  if (text) *text = chunk.text.data();
  return kIoOk;
}

IOResult LoadStream::CloseCurrentChunk() {
  if (open.empty()) return kIoError;
  uint64_t end = open.back().end;
  open.pop_back();
  // Current() is the parent now. Its cursor jumps to the child's end however little was read,
  // which is how unknown chunks are skipped.
  Current().cursor = end;
  return kIoOk;
}

void LoadStream::RegisterPostLoadCallback(PostLoadCallback* callback) {
  if (callback) callbacks.push_back(callback);
}

void LoadStream::NotifyOlderLayout() { ++olderLayoutNotices; }

uint32_t LoadStream::CurChunkSize() const {
  const Chunk& chunk = Current();
  return static_cast<uint32_t>(chunk.end - chunk.start);
}

bool LoadStream::CurChunkIsContainer() const { return Current().container; }

uint64_t LoadStream::CurChunkOffset() const { return Current().start; }

// Goes by index and asks for the size each round, because a callback registered during the run may
// move the vector's storage; it still runs in this pass.
void LoadStream::RunPostLoadCallbacks() {
  // Taken out first: a callback deletes itself, and one may register another while it runs.
  for (size_t i = 0; i < callbacks.size(); ++i) {
    PostLoadCallback* callback = callbacks[i];
    callbacks[i] = nullptr;
    callback->RunAfterLoad(this);
  }
  callbacks.clear();
}

void LoadStream::DiscardPostLoadCallbacks() {
  for (PostLoadCallback* callback : callbacks) delete callback;
  callbacks.clear();
}

IOResult LoadStream::Damage(uint64_t offset, const std::string& why) {
  // Only the first damage is kept, as later errors may merely follow from it.
  if (errorText.empty()) {
    errorOffset = offset;
    errorText = why;
  }
  return kIoError;
}

}  // namespace minihost::scene
