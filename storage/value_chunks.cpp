/*
 * Shares one write and one read path between the int32 and float chunks. Readers go through a
 * local buffer and touch the caller's value only once the whole payload has arrived.
 */
#include "storage/value_chunks.h"

#include <cmath>
#include <cstring>

namespace {

void WriteValueChunk(ISave* isave, uint16_t id, const void* value) {
  uint32_t written = 0;
  isave->BeginChunk(id);
  isave->Write(value, kValueChunkSize, &written);
  isave->EndChunk();
}

bool ReadValueBytes(ILoad* iload, unsigned char (&bytes)[kValueChunkSize]) {
  uint32_t read = 0;
  iload->Read(bytes, kValueChunkSize, &read);
  // Judged by the count of bytes, not by the stream's result: 3 of 4 bytes is a failure.
  return read == kValueChunkSize;
}

}  // namespace

// The helpers copy kValueChunkSize bytes from or into these types, so another size would overrun
// them or cut them short.
static_assert(sizeof(int32_t) == kValueChunkSize && sizeof(float) == kValueChunkSize);

void WriteEmptyChunk(ISave* isave, uint16_t id) {
  isave->BeginChunk(id);
  isave->EndChunk();
}

void WriteInt32Chunk(ISave* isave, uint16_t id, int32_t value) {
  WriteValueChunk(isave, id, &value);
}

void WriteFloatChunk(ISave* isave, uint16_t id, float value) { WriteValueChunk(isave, id, &value); }

bool ReadInt32Chunk(ILoad* iload, int32_t* value) {
  unsigned char bytes[kValueChunkSize] = {};
  if (!ReadValueBytes(iload, bytes)) return false;
  std::memcpy(value, bytes, kValueChunkSize);
  return true;
}

bool ReadFloatChunk(ILoad* iload, float* value) {
  unsigned char bytes[kValueChunkSize] = {};
  if (!ReadValueBytes(iload, bytes)) return false;
  float read = 0.0f;
  std::memcpy(&read, bytes, kValueChunkSize);
  // Checked on the copy, so an infinite or NaN payload does not reach the setting.
  if (!std::isfinite(read)) return false;
  *value = read;
  return true;
}
