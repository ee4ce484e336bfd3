/*
 * Wraps one write in a begin and end pair, and turns a short read or write into an error.
 */
#include "minihost/scene/chunk_values.h"

namespace minihost::scene {

IOResult WriteBytesChunk(ISave& isave, uint16_t id, const void* bytes, uint32_t count) {
  isave.BeginChunk(id);
  uint32_t written = 0;
  IOResult result = isave.Write(bytes, count, &written);
  // Ended even when the write failed, so the caller's chunk is the current one again.
  isave.EndChunk();
  if (result == kIoOk && written != count) result = kIoError;
  return result;
}

IOResult WriteStringChunk(ISave& isave, uint16_t id, const char* text) {
  isave.BeginChunk(id);
  // A null text is stored as an empty string.
  IOResult result = isave.WriteString(text ? text : "");
  isave.EndChunk();
  return result;
}

IOResult ReadExact(ILoad& iload, void* bytes, uint32_t count) {
  uint32_t read = 0;
  IOResult result = iload.Read(bytes, count, &read);
  if (result != kIoOk) return result;
  return read == count ? kIoOk : kIoError;
}

}  // namespace minihost::scene
