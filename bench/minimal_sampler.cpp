#include "bench/minimal_sampler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace bench {
namespace {

constexpr float kChannelScale = 1.0f / 65536.0f;

// The cell of size cells that a coordinate falls in, the coordinate taken modulo 1 as a
// lookup must for any coordinate it is given (a tiled or offset one); in [0, size - 1].
inline int Cell(float coordinate, int size) {
  const float fraction = coordinate - std::floor(coordinate);
  return std::clamp(static_cast<int>(fraction * static_cast<float>(size)), 0, size - 1);
}

class MinimalSampler final : public MapSamplerInterface {
 public:
  MinimalSampler(const BMM_Color_64* frame, int frameWidth, int frameHeight)
      : pixels(frame), width(frameWidth), half(frameHeight / 2) {}

  RgbaColor ColorAt(ShadingContext&, float u, float v) override {
    const int column = Cell(u, width);
    const int cell = Cell(v, half);
    const BMM_Color_64 p = pixels[static_cast<std::size_t>(half - 1 - cell) * width + column];
    return {p.r * kChannelScale, p.g * kChannelScale, p.b * kChannelScale, p.a * kChannelScale};
  }
  RgbaColor FilteredColorAt(ShadingContext& sc, float u, float v, float, float) override {
    return ColorAt(sc, u, v);
  }
  void Notice(int32_t, int32_t) override {}
  float MonoAt(ShadingContext& sc, float u, float v) override { return ColorAt(sc, u, v).r; }
  float FilteredMonoAt(ShadingContext& sc, float u, float v, float, float) override {
    return ColorAt(sc, u, v).r;
  }

 private:
  const BMM_Color_64* pixels;
  int width;
  int half;
};

}  // namespace

std::unique_ptr<MapSamplerInterface> MakeMinimalSampler(const BMM_Color_64* frame, int frameWidth,
                                                        int frameHeight) {
  return std::make_unique<MinimalSampler>(frame, frameWidth, frameHeight);
}

}  // namespace bench
