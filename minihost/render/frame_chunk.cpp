#include "minihost/render/frame_chunk.h"

namespace minihost {

std::string FrameChunkName(const FrameChunk& chunk) {
  return std::to_string(chunk.index) + "/" + std::to_string(chunk.count);
}

std::optional<FrameRange> ChunkOfRange(const FrameRange& range, const FrameChunk& chunk) {
  // Part k starts at floor(k × frames / N), so the parts differ in length by one frame at most.
  // With frames = q × N + r that is k × q + floor(k × r / N): no product exceeds frames or
  // N², so nothing overflows for any range.
  const int64_t frames = range.Count();
  const int64_t q = frames / chunk.count;
  const int64_t r = frames % chunk.count;
  auto start = [&](int64_t k) { return range.first + k * q + k * r / chunk.count; };
  const int64_t first = start(chunk.index);
  const int64_t next = start(chunk.index + 1);
  if (next == first) return std::nullopt;
  return FrameRange{first, next - 1};
}

}  // namespace minihost
