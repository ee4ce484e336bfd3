#include "minihost/app/frame_chunk.h"

#include <charconv>

namespace minihost::app {

namespace {

std::optional<int64_t> WholeNumber(std::string_view text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, failure] = std::from_chars(text.data(), end, value);
  if (failure != std::errc() || stop != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<FrameChunk> ParseFrameChunk(const std::string& text, std::string* error) {
  const size_t slash = text.find('/');
  std::optional<int64_t> index, count;
  if (slash != std::string::npos) {
    index = WholeNumber(std::string_view(text).substr(0, slash));
    count = WholeNumber(std::string_view(text).substr(slash + 1));
  }
  if (!index || !count || *count < 1 || *count > kMaxFrameChunks || *index < 0 ||
      *index >= *count) {
    *error = "--chunk takes K/N with 0 <= K < N <= " + std::to_string(kMaxFrameChunks) +
             " (part K of N, from 0), not '" + text + "'";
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
