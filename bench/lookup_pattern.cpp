#include "bench/lookup_pattern.h"

#include <random>

namespace bench {
namespace {

constexpr uint32_t kRandomSeed = 20240611;
constexpr double kTexelCentre = 0.5;

}  // namespace

const char* LookupOrderName(LookupOrder order) {
  return order == LookupOrder::kScanline ? "scanline" : "random";
}

LookupPattern MakeLookupPattern(FrameSize frame, LookupOrder order) {
  LookupPattern pattern;
  pattern.frame = frame;
  const int width = frame.width;
  const int half = frame.height / 2;
  const std::size_t count = static_cast<std::size_t>(width) * half;
  pattern.u.reserve(count);
  pattern.v.reserve(count);
  pattern.fieldTexel.reserve(count);
  pattern.frameTexel.reserve(count);

  // Column x and field row r (0 at the top of the band). v runs from 0 at the bottom of the
  // band up to 1 at its top, so the centre of band row r is at v = 1 - (r + 0.5) / half.
  auto add = [&](int x, int r) {
    float u = static_cast<float>((x + kTexelCentre) / width);
    float v = static_cast<float>(1.0 - (r + kTexelCentre) / half);
    pattern.u.push_back(u);
    pattern.v.push_back(v);
    pattern.fieldTexel.push_back(static_cast<uint32_t>(r) * width + x);
    // The whole frame's rows run from v = 1 at row 0 to v = 0 below the last row.
    int frameRow = frame.height - 1 - static_cast<int>(static_cast<double>(v) * frame.height);
    if (frameRow < 0) frameRow = 0;
    pattern.frameTexel.push_back(static_cast<uint32_t>(frameRow) * width + x);
  };

  if (order == LookupOrder::kScanline) {
    for (int r = 0; r < half; ++r) {
      for (int x = 0; x < width; ++x) add(x, r);
    }
  } else {
    std::mt19937 random(kRandomSeed);
    std::uniform_int_distribution<int> column(0, width - 1);
    std::uniform_int_distribution<int> row(0, half - 1);
    for (std::size_t i = 0; i < count; ++i) {
      int x = column(random);
      add(x, row(random));
    }
  }
  return pattern;
}

}  // namespace bench
