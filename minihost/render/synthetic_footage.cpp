#include "minihost/render/synthetic_footage.h"

#include <algorithm>
#include <cmath>

namespace minihost {

namespace {

constexpr int kChannels = 3;
constexpr int kFieldsPerFrame = 2;
constexpr double kPixelCentre = 0.5;
constexpr double kMaxChannel = 255.0;

struct Rgb {
  double r, g, b;
};

// The still background: a dark vertical gradient crossed by a thin grid, so that what does not
// move shows the same in both fields.
constexpr Rgb kBackgroundTop{40, 48, 72};
constexpr Rgb kBackgroundBottom{16, 20, 32};
constexpr Rgb kGridColor{90, 100, 130};
constexpr int kGridCells = 12;      // cells across the width
constexpr int kGridLineWidth = 4;   // pixels: a horizontal line has two rows in each field

constexpr Rgb kDiscColor{250, 250, 240};
constexpr double kDiscRadius = 0.18;  // of the height
constexpr Rgb kBarColor{230, 60, 40};
constexpr double kBarWidth = 0.04;  // of the width
constexpr double kMargin = 0.1;     // of the width, kept free at either end of the travel

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// How far a shape's edge covers a pixel whose centre lies distance inside it (negative outside).
double Coverage(double inside) { return std::clamp(inside + kPixelCentre, 0.0, 1.0); }

// Where the moving shapes stand at field f of the clip: 0 at the first field, 1 at the last.
double Travel(int field, int fieldCount) {
  return fieldCount > 1 ? static_cast<double>(field) / (fieldCount - 1) : 0.0;
}

uint8_t ToByte(double v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, kMaxChannel)));
}

}  // namespace

std::vector<uint8_t> FootageFrame(FootageSize size, int frame, int frameCount) {
  const int w = std::max(size.width, 1);
  const int h = std::max(size.height, 1);
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * kChannels);
  const int fieldCount = std::max(frameCount, 1) * kFieldsPerFrame;
  const int cell = std::max(w / kGridCells, kGridLineWidth + 1);
  const double radius = kDiscRadius * h;
  const double travelStart = kMargin * w + radius;
  const double travelLength = std::max(w - 2.0 * travelStart, 0.0);
  const double barHalf = kBarWidth * w / 2;
  for (int y = 0; y < h; ++y) {
    // Even rows belong to the frame's first field, odd rows to its second.
    const int field = frame * kFieldsPerFrame + (y % kFieldsPerFrame);
    const double travel = Travel(field, fieldCount);
    const double discX = travelStart + travelLength * travel;
    const double discY = h / 2.0;
    const double barX = w - (travelStart + travelLength * travel);
    const double py = y + kPixelCentre;
    const Rgb background = Mix(kBackgroundTop, kBackgroundBottom, py / h);
    for (int x = 0; x < w; ++x) {
      const double px = x + kPixelCentre;
      Rgb c = background;
      if (x % cell < kGridLineWidth || y % cell < kGridLineWidth) c = kGridColor;
      c = Mix(c, kBarColor, Coverage(barHalf - std::fabs(px - barX)));
      const double distance = std::hypot(px - discX, py - discY);
      c = Mix(c, kDiscColor, Coverage(radius - distance));
      uint8_t* out = &pixels[(static_cast<size_t>(y) * w + x) * kChannels];
      out[0] = ToByte(c.r);
      out[1] = ToByte(c.g);
      out[2] = ToByte(c.b);
    }
  }
  return pixels;
}

}  // namespace minihost
