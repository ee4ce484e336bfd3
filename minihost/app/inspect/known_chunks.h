// The chunks `scene dump` knows by name: the host's own (the scene's settings, objects, their
// classes, data and references, the roots, and the stored forms of a map's base data and of an
// image description) and the field texture's. A chunk is known by its id where it sits: the ids
// of the chunks around it and the class of the object it belongs to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/types.h"

namespace minihost::app {

// How a chunk's payload reads.
enum class ChunkValue {
  kNone,       // a container, or nothing worth showing
  kPresence,   // empty: its presence is the value
  kInt32,
  kUint32,
  kFloat32,
  kString,     // 8-bit characters and a terminating 0
  kClass,      // u32 class id part A, part B, super class id
  kIndexList,  // i32 count, then count i32 object indices (-1 for none)
  kSize,       // u16 width, u16 height
  kFrameRange,  // i32 first, i32 last
  kFrameRate,   // i32 frames, i32 seconds
  kPulldown     // i32 mode, i32 cadence, i32 phase: the footage's pulldown choice
};

struct KnownChunk {
  const char* name;
  ChunkValue value;
};

// Where a chunk sits: the ids of its parents, outermost first, and the class of the object
// whose chunk (0x0200) holds it, when that object's class chunk came before.
struct ChunkPlace {
  std::vector<uint16_t> parents;
  std::optional<Class_ID> objectClass;
};

// The chunk of id at place, or null when the dump does not know it.
const KnownChunk* FindKnownChunk(const ChunkPlace& place, uint16_t id);

// The payload as the dump shows it ("160", "0x185E5729:0x1E7550F8 super 0xC10", "\"a.png\"").
// A payload of the wrong length for its kind reads as "(N bytes, not a VALUE)".
std::string ChunkValueText(ChunkValue value, const std::vector<unsigned char>& payload);

}  // namespace minihost::app
