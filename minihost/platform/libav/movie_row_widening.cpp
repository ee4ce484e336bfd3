#include "minihost/bmm/movie_row_widening.h"

#include <cstddef>

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define MINIHOST_HAS_AVX2_PATH 1
#endif

namespace minihost::bmm {
namespace {

constexpr int kRgbChannels = 3;
constexpr int kRgbaChannels = 4;
constexpr uint16_t kWiden = 257;  // 8-bit s is 16-bit 257 × s
constexpr uint16_t kOpaque = 65535;

// Pixels from `first` one at a time.
void WidenPixels(const uint8_t* in, int channels, int first, int width, BMM_Color_64* out) {
  for (int i = first; i < width; ++i) {
    const uint8_t* p = in + static_cast<ptrdiff_t>(i) * channels;
    out[i].r = static_cast<uint16_t>(p[0] * kWiden);
    out[i].g = static_cast<uint16_t>(p[1] * kWiden);
    out[i].b = static_cast<uint16_t>(p[2] * kWiden);
    out[i].a = channels == kRgbaChannels ? static_cast<uint16_t>(p[3] * kWiden) : kOpaque;
  }
}

// How many pixels from the start a block of `block` pixels may begin at, its 16-byte loads
// kept within the row: an RGB block's last load starts at its last four pixels' bytes and
// reads 4 bytes more than they hold.
int BlockStarts(int channels, int width, int block) {
  const int spare = channels == kRgbChannels ? 2 : 0;  // pixels that cover those 4 bytes
  return width - block - spare + 1;
}

#if defined(__SSE4_1__)
// Four pixels: 16 bytes loaded, RGB spread to a byte per slot with an empty alpha slot, each
// byte doubled into its 16-bit slot, RGB's alpha set opaque.
inline void WidenFour(const uint8_t* in, int channels, BMM_Color_64* out) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  __m128i opaque = _mm_setzero_si128();
  if (channels == kRgbChannels) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    bytes = _mm_shuffle_epi8(bytes, spread);
    opaque = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  }
  __m128i low = _mm_cvtepu8_epi16(bytes);
  __m128i high = _mm_cvtepu8_epi16(_mm_srli_si128(bytes, 8));
  low = _mm_or_si128(_mm_or_si128(low, _mm_slli_epi16(low, 8)), opaque);
  high = _mm_or_si128(_mm_or_si128(high, _mm_slli_epi16(high, 8)), opaque);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2), high);
}

int WidenByFours(const uint8_t* in, int channels, int width, BMM_Color_64* out) {
  const int starts = BlockStarts(channels, width, 4);
  int i = 0;
  for (; i < starts; i += 4) WidenFour(in + static_cast<ptrdiff_t>(i) * channels, channels, out + i);
  return i;
}
#endif

#if defined(MINIHOST_HAS_AVX2_PATH)
// Eight pixels, as WidenFour takes four, from two 16-byte loads.
__attribute__((target("avx2"))) inline void WidenEight(const uint8_t* in, int channels,
                                                       BMM_Color_64* out) {
  __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * channels));
  __m256i opaque = _mm256_setzero_si256();
  if (channels == kRgbChannels) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    low = _mm_shuffle_epi8(low, spread);
    high = _mm_shuffle_epi8(high, spread);
    opaque = _mm256_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1);
  }
  __m256i a = _mm256_cvtepu8_epi16(low);
  __m256i b = _mm256_cvtepu8_epi16(high);
  a = _mm256_or_si256(_mm256_or_si256(a, _mm256_slli_epi16(a, 8)), opaque);
  b = _mm256_or_si256(_mm256_or_si256(b, _mm256_slli_epi16(b, 8)), opaque);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), a);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4), b);
}

__attribute__((target("avx2"))) int WidenByEights(const uint8_t* in, int channels, int width,
                                                  BMM_Color_64* out) {
  const int starts = BlockStarts(channels, width, 8);
  int i = 0;
  for (; i < starts; i += 8) WidenEight(in + static_cast<ptrdiff_t>(i) * channels, channels, out + i);
  return i;
}
#endif

}  // namespace

void WidenMovieRow(const uint8_t* in, int channels, int width, BMM_Color_64* out) {
  WidenMovieRow(in, channels, width, out, BestConversionPath());
}

void WidenMovieRow(const uint8_t* in, int channels, int width, BMM_Color_64* out,
                   [[maybe_unused]] ConversionPath path) {
  int done = 0;
#if defined(MINIHOST_HAS_AVX2_PATH)
  if (path == ConversionPath::kAvx2) done = WidenByEights(in, channels, width, out);
#endif
#if defined(__SSE4_1__)
  const int offset = done;
  done = offset + WidenByFours(in + static_cast<ptrdiff_t>(offset) * channels, channels,
                               width - offset, out + offset);
#endif
  WidenPixels(in, channels, done, width, out);
}

}  // namespace minihost::bmm
