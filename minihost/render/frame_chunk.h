// The parts of a frame range that a render farm's tasks share: part K of N is contiguous, the
// parts follow each other in order, and together they cover the range exactly once for any N,
// also when N exceeds the number of frames (some parts are then empty).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "minihost/render/frame_range.h"

namespace minihost {

// A farm job array larger than this is a mistake, not a render.
constexpr int64_t kMaxFrameChunks = 1 << 20;

struct FrameChunk {
  int64_t index = 0;  // K, from 0
  int64_t count = 1;  // N
};

// "K/N".
std::string FrameChunkName(const FrameChunk& chunk);

// Part chunk.index of chunk.count of range; nothing when that part is empty.
std::optional<FrameRange> ChunkOfRange(const FrameRange& range, const FrameChunk& chunk);

}  // namespace minihost
