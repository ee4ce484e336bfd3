// Small helpers for the host's own stored forms: whole chunks holding one value or one string,
// and reads that must fill their value completely.
#pragma once

#include <cstdint>

#include "host/iosave.h"
#include "host/types.h"

namespace minihost::scene {

// Begins chunk id, writes count bytes and ends the chunk. Answers the write's result; a write
// that stored fewer bytes than asked answers kIoError.
IOResult WriteBytesChunk(ISave& isave, uint16_t id, const void* bytes, uint32_t count);

template <typename T>
IOResult WriteValueChunk(ISave& isave, uint16_t id, const T& value) {
  return WriteBytesChunk(isave, id, &value, sizeof value);
}

// Begins chunk id, writes text with its terminating 0 and ends the chunk.
IOResult WriteStringChunk(ISave& isave, uint16_t id, const char* text);

// Reads exactly count bytes of the current chunk; kIoError when fewer were there.
IOResult ReadExact(ILoad& iload, void* bytes, uint32_t count);

// Reads a value from the current chunk; the value is assigned only when all of its bytes were
// read.
template <typename T>
IOResult ReadValue(ILoad& iload, T& value) {
  T read{};
  IOResult result = ReadExact(iload, &read, sizeof read);
  if (result == kIoOk) value = read;
  return result;
}

}  // namespace minihost::scene
