// Frame sizes and the names under which the benchmarks report: BM_Family/W/H[/variant].
#pragma once

#include <cstddef>
#include <string>

#include "host/bitmap.h"

namespace bench {

struct FrameSize {
  int width = 0;
  int height = 0;

  std::size_t Pixels() const { return static_cast<std::size_t>(width) * height; }
  std::size_t Bytes() const { return Pixels() * sizeof(BMM_Color_64); }
  bool operator==(const FrameSize&) const = default;
};

inline constexpr FrameSize kStandardDefinition{720, 486};
inline constexpr FrameSize kHighDefinition{1920, 1080};
inline constexpr FrameSize kUltraHighDefinition{3840, 2160};

// "720x486", for file names.
std::string SizeText(FrameSize size);

// "BM_Memcpy/720/486", or "BM_RawRead/720/486/random" with a variant.
std::string BenchmarkName(const char* family, FrameSize size, const char* variant = nullptr);

}  // namespace bench
