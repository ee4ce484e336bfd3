// The texture's 4-byte value chunks, typed: the value's bytes as the platform holds them
// (little-endian), exactly 4 of them.
#pragma once

#include <cstdint>

#include "host/iosave.h"

// The size of the payload of the 4-byte chunks.
constexpr uint32_t kValueChunkSize = 4;

// Whole chunks. A write's result is not used: a failing stream reports itself to the host.
void WriteEmptyChunk(ISave* isave, uint16_t id);
void WriteInt32Chunk(ISave* isave, uint16_t id, int32_t value);
void WriteFloatChunk(ISave* isave, uint16_t id, float value);

// Read the current chunk's value into *value, but only when all 4 bytes were there; a short
// chunk leaves the value as it was, and so does a float that is not finite (no setting of ours
// is infinite or not a number, so such a value is damage). True when the value was taken.
bool ReadInt32Chunk(ILoad* iload, int32_t* value);
bool ReadFloatChunk(ILoad* iload, float* value);
