// The samplers' lookups: one pixel (or one filtered pixel) of the current field's band of rows.
#include "texture/field_samplers.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <bit>

#if defined(__SSE4_1__) && defined(__x86_64__)
#include <smmintrin.h>
#endif

#include "module/boundary.h"
#include "texture/cell_index.h"
#include "texture/field_bands.h"
#include "texture/Kestrum.h"

namespace {

// A 16-bit channel c is the float c * 2^-16 (so 65535 gives 0.9999847, not 1).
constexpr float kChannelScale = 1.0f / 65536.0f;
constexpr float kOneThird = 0.33333334f;
constexpr uint16_t kOpaqueAlpha = 65535;

// The band of the field being rendered: 0 holds the frame's even rows (the top half of the
// separated bitmap), 1 its odd rows. The parity names the half-frame; an odd field order swaps
// which band that half-frame shows.
inline int FieldBand(int32_t bandSwap) {
  return (CurrentFieldParity ^ bandSwap) & 1;
}

// The fractional part of a coordinate, in [0, 1]. NaN and infinities have none; they count as 0.
inline double Wrap(float coordinate) {
  const double c = coordinate;
  const double wrapped = c - std::floor(c);
  return wrapped == wrapped ? wrapped : 0.0;
}

// The one pixel a plain lookup reads. A bitmap without pixel storage, or one too small to hold a
// row in each band (height 0 or 1, width 0), reads nothing and gives a zero pixel: an empty
// width gives column 0 or -1, which the storage's read refuses, so only the height is checked.
// Inlined into every lookup: as a call of its own (the compiler's choice for three callers) it
// costs about as much as the band arithmetic, and fields must cost nothing over whole frames.
[[gnu::always_inline]] inline BMM_Color_64 BandPixel(Bitmap* bitmap, int32_t bandSwap, float u,
                                                     float v) {
  BMM_Color_64 pixel;
  BitmapPixels* storage = bitmap != nullptr ? bitmap->Storage() : nullptr;
  if (storage == nullptr) return pixel;
  const int height = storage->Height();
  if (height < 2) return pixel;
  const int band = FieldBand(bandSwap);
  // The top band holds the frame's even rows, the bottom band its odd rows; for an odd height
  // the top band is a row taller. Each band ends where the next begins: the top band at row
  // `top`, the bottom band at the bitmap's height.
  const int top = EvenFieldRows(height);
  const int rows = band != 0 ? height - top : top;
  const int bandEnd = band != 0 ? height : top;
  const int column = CellIndex(u, storage->Width());
  // v = 0 is the band's bottom row, v near 1 its top row.
  const int row = bandEnd - 1 - CellIndex(v, rows);
  storage->ReadPixels(column, row, 1, &pixel);
  return pixel;
}

// Where a band ends and how much of the bitmap it takes, on the bitmap's scale (0 at the top
// row's top edge, 1 at the bottom row's bottom edge). Each band is half the bitmap for an even
// height; for an odd height the top band (the even rows) is a row taller than the bottom one.
struct BandPlace {
  double bottom;
  double share;
};

inline BandPlace PlaceOfBand(int height, int band) {
  constexpr double kHalf = 0.5;
  constexpr double kWhole = 1.0;
  if (height % 2 == 0) return {band != 0 ? kWhole : kHalf, kHalf};
  const int rows = band != 0 ? OddFieldRows(height) : EvenFieldRows(height);
  const double share = static_cast<double>(rows) / height;
  // The top band ends where its share of the bitmap does.
  return {band != 0 ? kWhole : share, share};
}

// The filtered pixel of the band: v is reduced to [0, 1) first, as the plain lookups wrap it, so
// a tiled or offset v still reads its own field. On the bitmap's scale (0 at the top row, 1 at
// the bottom) v from 0 to 1 runs from the bottom of the band up to its top.
inline BMM_Color_64 FilteredBandPixel(Bitmap* bitmap, int32_t bandSwap, float u, float v,
                                      float du, float dv) {
  BMM_Color_64 pixel;
  if (bitmap == nullptr) return pixel;
  const int band = FieldBand(bandSwap);
  // The height of the bitmap's pixels, read inline where it has storage: asking the bitmap is a
  // call into the host, which also makes the lookup keep its coordinates in memory across it.
  const BitmapPixels* storage = bitmap->Storage();
  const int height = storage != nullptr ? storage->Height() : bitmap->Height();
  const BandPlace place = PlaceOfBand(height, band);
  const float bitmapV = static_cast<float>(place.bottom - place.share * Wrap(v));
  // The filtering is the host's, which builds its tables on first use: a read that fails there
  // gives the zero pixel. It is the one call of a lookup that can; the plain lookups only read.
  const bool read = AtBoundary(false, [&] {
    bitmap->GetFiltered(u, bitmapV, du, dv, &pixel);
    return true;
  });
  return read ? pixel : BMM_Color_64{};
}

inline uint16_t AlphaBySource(const BMM_Color_64& pixel, int32_t alphaSource) {
  switch (alphaSource) {
    case kAlphaSourceRgbIntensity:
      return static_cast<uint16_t>((uint32_t{pixel.r} + pixel.g + pixel.b) / 3);
    case kAlphaSourceNone: return kOpaqueAlpha;
    default: return pixel.a;
  }
}

inline BMM_Color_64 WithAlpha(BMM_Color_64 pixel, uint16_t alpha) {
  pixel.a = alpha;
  return pixel;
}

// The pixel with the bits of bits set, as one 64-bit OR: the sampler's alpha bits set the alpha
// word to 65535 for opaque lookups and leave the pixel as read otherwise.
inline BMM_Color_64 WithAlphaBits(BMM_Color_64 pixel, uint64_t bits) {
  return std::bit_cast<BMM_Color_64>(std::bit_cast<uint64_t>(pixel) | bits);
}

#if defined(__SSE4_1__) && defined(__x86_64__)
// The colour of a pixel: each channel c as the float c * 2^-16.
// Converting and scaling all four lanes at once keeps the colour in one register; done channel
// by channel, with the colour split and rejoined through memory, it cost more than finding the
// pixel did.
inline __m128i PixelWords(const BMM_Color_64& pixel) {
  return _mm_cvtsi64_si128(std::bit_cast<long long>(pixel));
}

// 128.0f, whose last mantissa bit is worth 2^-16: a channel c set in its low mantissa bits makes
// the float 128 + c * 2^-16, from which taking 128 away leaves c * 2^-16 exactly. An OR and a
// subtraction, where a conversion and a multiplication take twice as long to give the same.
constexpr int kScaledBase = 0x43000000;

// The colour in the two registers the calling convention hands it back in, red and green in
// one, blue and alpha in the other. Copied out as one 16-byte value, the compiler stores the
// register and loads its halves again, a store-forwarding round trip in every lookup.
inline RgbaColor ColorOfLanes(__m128 lanes) {
  using Half = float __attribute__((vector_size(8)));
  const Half low = __builtin_shufflevector(lanes, lanes, 0, 1);
  const Half high = __builtin_shufflevector(lanes, lanes, 2, 3);
  RgbaColor color;
  std::memcpy(&color.r, &low, sizeof low);
  std::memcpy(&color.b, &high, sizeof high);
  return color;
}

// The four channels widened to 32 bits, set in the base's mantissas and the base taken away.
inline RgbaColor ScaledColor(const BMM_Color_64& pixel) {
  const __m128i base = _mm_set1_epi32(kScaledBase);
  const __m128i based = _mm_or_si128(_mm_cvtepu16_epi32(PixelWords(pixel)), base);
  return ColorOfLanes(_mm_sub_ps(_mm_castsi128_ps(based), _mm_castsi128_ps(base)));
}
#else
inline RgbaColor ScaledColor(const BMM_Color_64& pixel) {
  return RgbaColor{pixel.r * kChannelScale, pixel.g * kChannelScale, pixel.b * kChannelScale,
                   pixel.a * kChannelScale};
}
#endif

// The colour of a pixel under the lookups' other alpha sources.
inline RgbaColor ToColor(const BMM_Color_64& pixel, int32_t alphaSource) {
  return ScaledColor(WithAlpha(pixel, AlphaBySource(pixel, alphaSource)));
}

inline float Intensity(const BMM_Color_64& pixel) {
  const float sum = pixel.r * kChannelScale + pixel.g * kChannelScale + pixel.b * kChannelScale;
  return sum * kOneThird;
}

}  // namespace

RgbaColor FieldColorSampler::ColorAt(ShadingContext&, float u, float v) {
  // The image's own alpha, the usual source, takes the pixel as read, and opaque, what footage
  // without alpha shows, only sets its alpha word: one path for both, without a branch between
  // them. The intensity is a call of its own, so that its work stays out of the common lookups.
  if (!alphaAsRead) return ColorWithAlphaSourceAt(u, v);
  return ScaledColor(WithAlphaBits(BandPixel(bitmap, bandSwap, u, v), alphaBits));
}

RgbaColor FieldColorSampler::ColorWithAlphaSourceAt(float u, float v) const {
  return ToColor(BandPixel(bitmap, bandSwap, u, v), alphaSource);
}

RgbaColor FieldColorSampler::FilteredColorAt(ShadingContext&, float u, float v, float du, float dv) {
  if (!alphaAsRead) return FilteredColorWithAlphaSourceAt(u, v, du, dv);
  return ScaledColor(WithAlphaBits(FilteredBandPixel(bitmap, bandSwap, u, v, du, dv), alphaBits));
}

RgbaColor FieldColorSampler::FilteredColorWithAlphaSourceAt(float u, float v, float du,
                                                            float dv) const {
  return ToColor(FilteredBandPixel(bitmap, bandSwap, u, v, du, dv), alphaSource);
}

float FieldColorSampler::MonoAt(ShadingContext&, float u, float v) {
  return Intensity(BandPixel(bitmap, bandSwap, u, v));
}

float FieldColorSampler::FilteredMonoAt(ShadingContext&, float u, float v, float du,
                                            float dv) {
  return Intensity(FilteredBandPixel(bitmap, bandSwap, u, v, du, dv));
}

RgbaColor FieldAlphaSampler::ColorAt(ShadingContext&, float, float) { return RgbaColor{}; }

RgbaColor FieldAlphaSampler::FilteredColorAt(ShadingContext&, float, float, float, float) {
  return RgbaColor{};
}

float FieldAlphaSampler::MonoAt(ShadingContext&, float u, float v) {
  return BandPixel(bitmap, bandSwap, u, v).a * kChannelScale;
}

float FieldAlphaSampler::FilteredMonoAt(ShadingContext&, float u, float v, float du,
                                            float dv) {
  return FilteredBandPixel(bitmap, bandSwap, u, v, du, dv).a * kChannelScale;
}
