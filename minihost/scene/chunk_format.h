// The host's chunk container: nested chunks, little-endian throughout. Each chunk is a u16 id
// and a u32 size followed by its payload; the size counts the 6 header bytes and the payload,
// and its top bit marks a payload made of child chunks (a container).
#pragma once

#include <cstdint>

namespace minihost::scene {

constexpr uint32_t kChunkHeaderSize = 6;
constexpr uint32_t kChunkIdSize = 2;
constexpr uint32_t kContainerBit = 0x80000000u;
// The largest size a chunk header can state: every bit below the container bit.
constexpr uint32_t kMaxChunkSize = kContainerBit - 1;

}  // namespace minihost::scene
