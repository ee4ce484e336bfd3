#include "minihost/app/frame_chunk.h"


namespace minihost::app {

std::optional<FrameChunk> ParseFrameChunk(std::string_view text) {
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::optional<int64_t> index = ParseWholeNumber<int64_t>(text.substr(0, slash));
  std::optional<int64_t> count = ParseWholeNumber<int64_t>(text.substr(slash + 1));
  if (!index || !count || *count < 1 || *count > kMaxFrameChunks || *index < 0 ||
      *index >= *count) {
    return std::nullopt;
  }
  return FrameChunk{*index, *count};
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

}  // namespace minihost::app
