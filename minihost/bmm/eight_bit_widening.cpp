#include "minihost/bmm/eight_bit_widening.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define MINIHOST_HAS_AVX2_PATH 1
#endif

namespace minihost::bmm {

namespace {

constexpr int kColourChannels = 3;
constexpr int kStorageChannels = 4;
constexpr size_t kPixelStride = sizeof(BMM_Color_64);

// Pixel i of three or four bytes, widened: four bytes at a time, spread to one byte per 16-bit
// lane and doubled into both bytes of the lane. Three channels read the next pixel's first
// byte too (inside the storage, which has 8 bytes per pixel) and drop it.
inline void WidenPixel(unsigned char* bytes, size_t i, int channels) {
  constexpr uint64_t kWordLanes = 0x0000FFFF0000FFFFull;
  constexpr uint64_t kByteLanes = 0x00FF00FF00FF00FFull;
  const uint32_t kept = channels == kStorageChannels ? 0xFFFFFFFFu : 0x00FFFFFFu;
  uint32_t packed;
  std::memcpy(&packed, bytes + i * static_cast<size_t>(channels), sizeof packed);
  uint64_t lanes = packed & kept;
  lanes = (lanes | lanes << 16) & kWordLanes;
  lanes = (lanes | lanes << 8) & kByteLanes;
  lanes |= lanes << 8;
  std::memcpy(bytes + i * kPixelStride, &lanes, sizeof lanes);
}

#if defined(__SSE4_1__)
// Pixels [first, first + 4) at once: their 12 or 16 bytes are loaded (16 bytes either way,
// within the storage) before their 32 bytes of slots are stored, and the stores lie at or
// beyond the bytes of every pixel before them, which are still to be read.
inline void WidenFourPixels(unsigned char* bytes, size_t first, int channels) {
  __m128i in = _mm_loadu_si128(
      reinterpret_cast<const __m128i*>(bytes + first * static_cast<size_t>(channels)));
  if (channels == kColourChannels) {
    // r g b of each pixel, then a zero byte for its empty alpha slot.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    in = _mm_shuffle_epi8(in, spread);
  }
  __m128i low = _mm_cvtepu8_epi16(in);
  __m128i high = _mm_cvtepu8_epi16(_mm_srli_si128(in, 8));
  low = _mm_or_si128(low, _mm_slli_epi16(low, 8));
  high = _mm_or_si128(high, _mm_slli_epi16(high, 8));
  unsigned char* out = bytes + first * kPixelStride;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), high);
}
#endif

#if defined(MINIHOST_HAS_AVX2_PATH)
// Pixels [first, first + 8) at once, as WidenFourPixels takes four: their 24 or 32 bytes are
// loaded before their 64 bytes of slots are stored, at or beyond the bytes of every pixel
// before them.
__attribute__((target("avx2"))) inline void WidenEightPixels(unsigned char* bytes, size_t first,
                                                             int channels) {
  const unsigned char* in = bytes + first * static_cast<size_t>(channels);
  __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * channels));
  if (channels == kColourChannels) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    low = _mm_shuffle_epi8(low, spread);
    high = _mm_shuffle_epi8(high, spread);
  }
  __m256i a = _mm256_cvtepu8_epi16(low);
  __m256i b = _mm256_cvtepu8_epi16(high);
  a = _mm256_or_si256(a, _mm256_slli_epi16(a, 8));
  b = _mm256_or_si256(b, _mm256_slli_epi16(b, 8));
  unsigned char* out = bytes + first * kPixelStride;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), a);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), b);
}

// The last pixels eight at a time, leaving the first count % 8 (and frames of fewer than nine
// pixels, whose loads could reach past the storage); answers how many are left.
__attribute__((target("avx2"))) size_t WidenFromEndAvx2(unsigned char* bytes, size_t count,
                                                        int channels) {
  size_t i = count;
  if (count > 8) {
    for (; i >= 8; i -= 8) WidenEightPixels(bytes, i - 8, channels);
  }
  return i;
}
#endif

}  // namespace

void WidenEightBit(int channels, PixelStorage* storage) {
  WidenEightBit(channels, storage, BestConversionPath());
}

void WidenEightBit(int channels, PixelStorage* storage, [[maybe_unused]] ConversionPath path) {
  unsigned char* bytes = reinterpret_cast<unsigned char*>(storage->Data());
  const size_t count = storage->PixelCount();
  if (channels == kColourChannels || channels == kStorageChannels) {
    size_t i = count;
#if defined(MINIHOST_HAS_AVX2_PATH)
    if (path == ConversionPath::kAvx2) i = WidenFromEndAvx2(bytes, count, channels);
#endif
#if defined(__SSE4_1__)
    // The last pixels four at a time; the first count % 4 (and frames of fewer than five
    // pixels, whose 16-byte loads could reach past the storage) one at a time.
    if (count > 4) {
      for (; i >= 4; i -= 4) WidenFourPixels(bytes, i - 4, channels);
    }
#endif
    while (i-- > 0) WidenPixel(bytes, i, channels);
    return;
  }
  BMM_Color_64* p = storage->Data();
  for (size_t i = count; i-- > 0;) {
    const unsigned char* in = bytes + i * static_cast<size_t>(channels);
    uint16_t slots[kStorageChannels] = {0, 0, 0, 0};
    for (int c = 0; c < channels; ++c) slots[c] = static_cast<uint16_t>(in[c] * 257);
    p[i] = {slots[0], slots[1], slots[2], slots[3]};
  }
}

}  // namespace minihost::bmm
