/*
 * Reads single pixels of a bitmap for shading and turns their 16-bit channels into floats. The
 * samplers' lookups go through two readers, one for an exact pixel and one for the bitmap's own
 * filter. The colour sampler then applies the alpha source, while the alpha sampler takes the
 * stored alpha as it is.
 */
#include "minihost/plainmap/plain_samplers.h"

#include <cmath>

namespace minihost {

namespace {

constexpr float kChannelScale = 1.0f / 65536.0f;  // 16-bit channel to float: c × 2^-16
constexpr float kOneThird = 0.33333334f;          // mono = (r + g + b) × this
constexpr uint16_t kOpaque = 65535;
constexpr int kChannelsSummed = 3;

// Wraps a coordinate to [0, 1); not-a-number and infinities give not-a-number.
double Wrap(float c) {
  double d = c;
  // Floor rounds down, so negative coordinates wrap too: −0.25 gives 0.75. A tiny negative one can
  // round up to exactly 1.0, which Cell clamps.
  return d - std::floor(d);
}

// trunc(f × size) clamped to [0, size − 1]; f not a number gives 0.
int Cell(double f, int size) {
  double scaled = f * size;
  // Written as a negated test so that NaN also ends here and never reaches the integer cast.
  if (!(scaled >= 1.0)) return 0;
  if (scaled >= size) return size - 1;
  return static_cast<int>(scaled);
}

RgbaColor ToColor(const BMM_Color_64& p, int32_t alphaSource) {
  uint32_t alpha = p.a;
  if (alphaSource == kPlainAlphaRgbIntensity) {
    // Summed in 32 bits, since three full channels make 196605, beyond 16 bits. The division drops
    // the fraction.
    alpha = (uint32_t{p.r} + p.g + p.b) / kChannelsSummed;
  } else if (alphaSource == kPlainAlphaNone) {
    // Opaque comes out as 65535 / 65536, just under 1.
    alpha = kOpaque;
  }
  return {p.r * kChannelScale, p.g * kChannelScale, p.b * kChannelScale,
          static_cast<float>(alpha) * kChannelScale};
}

float Mono(const RgbaColor& c) { return (c.r + c.g + c.b) * kOneThird; }

}  // namespace

BMM_Color_64 ReadPlainPixel(Bitmap* bitmap, float u, float v) {
  BMM_Color_64 pixel;
  BitmapPixels* storage = bitmap != nullptr ? bitmap->Storage() : nullptr;
  if (storage == nullptr) return pixel;
  int width = storage->Width();
  int height = storage->Height();
  if (width == 0 || height == 0) return pixel;
  int x = Cell(Wrap(u), width);
  // Rows are stored top-down while v runs upward: with height 4 and v = 0.3, Cell gives 1 and the
  // row is 2.
  int row = height - 1 - Cell(Wrap(v), height);
  storage->ReadPixels(x, row, 1, &pixel);
  return pixel;
}

BMM_Color_64 ReadPlainFiltered(Bitmap* bitmap, float u, float v, float du, float dv) {
  BMM_Color_64 pixel;
  if (bitmap == nullptr) return pixel;
  // v = 0.25 is passed as 0.75, and v = 0 as 1.0, the bottom edge.
  bitmap->GetFiltered(u, static_cast<float>(1.0 - Wrap(v)), du, dv, &pixel);
  return pixel;
}

RgbaColor PlainColorSampler::ColorAt(ShadingContext&, float u, float v) {
  return ToColor(ReadPlainPixel(bitmap, u, v), alphaSource);
}

RgbaColor PlainColorSampler::FilteredColorAt(ShadingContext&, float u, float v, float du, float dv) {
  return ToColor(ReadPlainFiltered(bitmap, u, v, du, dv), alphaSource);
}

float PlainColorSampler::MonoAt(ShadingContext& sc, float u, float v) {
  // The alpha source has no effect here, as Mono leaves alpha out.
  return Mono(ColorAt(sc, u, v));
}

float PlainColorSampler::FilteredMonoAt(ShadingContext& sc, float u, float v, float du,
                                            float dv) {
  return Mono(FilteredColorAt(sc, u, v, du, dv));
}

RgbaColor PlainAlphaSampler::ColorAt(ShadingContext&, float, float) { return {}; }

RgbaColor PlainAlphaSampler::FilteredColorAt(ShadingContext&, float, float, float, float) {
  return {};
}

float PlainAlphaSampler::MonoAt(ShadingContext&, float u, float v) {
  return ReadPlainPixel(bitmap, u, v).a * kChannelScale;
}

float PlainAlphaSampler::FilteredMonoAt(ShadingContext&, float u, float v, float du,
                                            float dv) {
  return ReadPlainFiltered(bitmap, u, v, du, dv).a * kChannelScale;
}

}  // namespace minihost
