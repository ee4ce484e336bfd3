#include "minihost/analysis/row_evidence.h"

#include <algorithm>

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define MINIHOST_HAS_AVX2_PATH 1
#endif

namespace minihost::analysis {
namespace {

// How far a value stands outside the range of the values above and below it, beyond noise.
inline int32_t Excess(int32_t centre, int32_t above, int32_t below) {
  const int32_t low = std::min(above, below);
  const int32_t high = std::max(above, below);
  const int32_t outside = std::max(centre - high, low - centre);
  return std::max(outside - kNoiseLevel, 0);
}

// Adds the evidence of pixels [from, width) one at a time.
void MeasurePixels(const RowWithNeighbours& first, const RowWithNeighbours& second, int from,
                   int width, RowSums* sums) {
  for (int x = from; x < width; ++x) {
    // Each weave: the centre row of one frame between the rows of the other.
    const int32_t firstInSecond = Excess(first.centre[x], second.above[x], second.below[x]);
    const int32_t secondInFirst = Excess(second.centre[x], first.above[x], first.below[x]);
    const int32_t ownFirst = Excess(first.centre[x], first.above[x], first.below[x]);
    const int32_t ownSecond = Excess(second.centre[x], second.above[x], second.below[x]);
    sums->centreFirstFits += static_cast<uint32_t>(std::max(secondInFirst - firstInSecond, 0));
    sums->centreSecondFits += static_cast<uint32_t>(std::max(firstInSecond - secondInFirst, 0));
    sums->progressive += static_cast<uint32_t>(
        std::max(std::min(firstInSecond, secondInFirst) - std::max(ownFirst, ownSecond), 0));
  }
}

void LumaPixels(const BMM_Color_64* pixels, size_t from, size_t count, uint16_t* luma) {
  for (size_t i = from; i < count; ++i) {
    const BMM_Color_64& p = pixels[i];
    const uint32_t sum = kRedWeight * p.r + kGreenWeight * p.g + kBlueWeight * p.b;
    luma[i] = static_cast<uint16_t>(sum >> kWeightShift);
  }
}

// The vector paths compute the same in unsigned 16-bit lanes with saturating subtraction:
// Excess's "outside" is the one of centre - high and low - centre that is positive (both
// differences saturate to 0 when the centre lies between), and max(d - e, 0) of two excesses
// is their saturating difference. Sums collect in 32-bit lanes, two 16-bit values a lane per
// step: 65535 pixels of a row add at most 2^31 to a lane, so no lane overflows within a row.
//
// The luma multiplies 16-bit channels as signed ones, each less 32768 (its top bit flipped),
// and adds back 32768 times the weights' sum, 256: the exact sum, which fits 24 bits.
constexpr int16_t kFlipTopBit = static_cast<int16_t>(0x8000);
constexpr int32_t kFlippedWeightSum = 32768 * 256;
constexpr auto kRed = static_cast<int16_t>(kRedWeight);
constexpr auto kGreen = static_cast<int16_t>(kGreenWeight);
constexpr auto kBlue = static_cast<int16_t>(kBlueWeight);

#if defined(__SSE4_1__)
inline __m128i ExcessLanes(__m128i centre, __m128i above, __m128i below, __m128i noise) {
  const __m128i low = _mm_min_epu16(above, below);
  const __m128i high = _mm_max_epu16(above, below);
  const __m128i outside = _mm_max_epu16(_mm_subs_epu16(centre, high), _mm_subs_epu16(low, centre));
  return _mm_subs_epu16(outside, noise);
}

inline __m128i AddPairs(__m128i sum, __m128i values) {
  const __m128i low = _mm_and_si128(values, _mm_set1_epi32(0xFFFF));
  return _mm_add_epi32(sum, _mm_add_epi32(low, _mm_srli_epi32(values, 16)));
}

inline uint64_t LaneTotal(__m128i sum) {
  alignas(16) uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sum);
  return uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
}

inline __m128i Load(const uint16_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Eight pixels at a time; answers where it stopped.
int MeasureBaseline(const RowWithNeighbours& first, const RowWithNeighbours& second, int width,
                    RowSums* sums) {
  const __m128i noise = _mm_set1_epi16(static_cast<int16_t>(kNoiseLevel));
  __m128i firstFits = _mm_setzero_si128();
  __m128i secondFits = _mm_setzero_si128();
  __m128i progressive = _mm_setzero_si128();
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m128i fa = Load(first.above + x), fc = Load(first.centre + x),
                  fb = Load(first.below + x);
    const __m128i sa = Load(second.above + x), sc = Load(second.centre + x),
                  sb = Load(second.below + x);
    const __m128i firstInSecond = ExcessLanes(fc, sa, sb, noise);
    const __m128i secondInFirst = ExcessLanes(sc, fa, fb, noise);
    const __m128i own = _mm_max_epu16(ExcessLanes(fc, fa, fb, noise), ExcessLanes(sc, sa, sb, noise));
    firstFits = AddPairs(firstFits, _mm_subs_epu16(secondInFirst, firstInSecond));
    secondFits = AddPairs(secondFits, _mm_subs_epu16(firstInSecond, secondInFirst));
    progressive =
        AddPairs(progressive, _mm_subs_epu16(_mm_min_epu16(firstInSecond, secondInFirst), own));
  }
  sums->centreFirstFits += LaneTotal(firstFits);
  sums->centreSecondFits += LaneTotal(secondFits);
  sums->progressive += LaneTotal(progressive);
  return x;
}

// Four pixels at a time; answers where it stopped.
size_t LumaBaseline(const BMM_Color_64* pixels, size_t count, uint16_t* luma) {
  const __m128i flip = _mm_set1_epi16(kFlipTopBit);
  const __m128i weights = _mm_setr_epi16(kRed, kGreen, kBlue, 0, kRed, kGreen, kBlue, 0);
  const __m128i back = _mm_set1_epi32(kFlippedWeightSum);
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i* at = reinterpret_cast<const __m128i*>(pixels + i);
    const __m128i a = _mm_madd_epi16(_mm_xor_si128(_mm_loadu_si128(at), flip), weights);
    const __m128i b = _mm_madd_epi16(_mm_xor_si128(_mm_loadu_si128(at + 1), flip), weights);
    const __m128i sums = _mm_srli_epi32(_mm_add_epi32(_mm_hadd_epi32(a, b), back), kWeightShift);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(luma + i), _mm_packus_epi32(sums, sums));
  }
  return i;
}
#endif

#if defined(MINIHOST_HAS_AVX2_PATH)
__attribute__((target("avx2"))) inline __m256i ExcessLanes(__m256i centre, __m256i above,
                                                           __m256i below, __m256i noise) {
  const __m256i low = _mm256_min_epu16(above, below);
  const __m256i high = _mm256_max_epu16(above, below);
  const __m256i outside =
      _mm256_max_epu16(_mm256_subs_epu16(centre, high), _mm256_subs_epu16(low, centre));
  return _mm256_subs_epu16(outside, noise);
}

__attribute__((target("avx2"))) inline __m256i AddPairs(__m256i sum, __m256i values) {
  const __m256i low = _mm256_and_si256(values, _mm256_set1_epi32(0xFFFF));
  return _mm256_add_epi32(sum, _mm256_add_epi32(low, _mm256_srli_epi32(values, 16)));
}

__attribute__((target("avx2"))) inline uint64_t LaneTotal(__m256i sum) {
  alignas(32) uint32_t lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sum);
  uint64_t total = 0;
  for (uint32_t lane : lanes) total += lane;
  return total;
}

__attribute__((target("avx2"))) inline __m256i Load256(const uint16_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// Sixteen pixels at a time; answers where it stopped.
__attribute__((target("avx2"))) int MeasureAvx2(const RowWithNeighbours& first,
                                                const RowWithNeighbours& second, int width,
                                                RowSums* sums) {
  const __m256i noise = _mm256_set1_epi16(static_cast<int16_t>(kNoiseLevel));
  __m256i firstFits = _mm256_setzero_si256();
  __m256i secondFits = _mm256_setzero_si256();
  __m256i progressive = _mm256_setzero_si256();
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m256i fa = Load256(first.above + x), fc = Load256(first.centre + x),
                  fb = Load256(first.below + x);
    const __m256i sa = Load256(second.above + x), sc = Load256(second.centre + x),
                  sb = Load256(second.below + x);
    const __m256i firstInSecond = ExcessLanes(fc, sa, sb, noise);
    const __m256i secondInFirst = ExcessLanes(sc, fa, fb, noise);
    const __m256i own =
        _mm256_max_epu16(ExcessLanes(fc, fa, fb, noise), ExcessLanes(sc, sa, sb, noise));
    firstFits = AddPairs(firstFits, _mm256_subs_epu16(secondInFirst, firstInSecond));
    secondFits = AddPairs(secondFits, _mm256_subs_epu16(firstInSecond, secondInFirst));
    progressive = AddPairs(progressive,
                           _mm256_subs_epu16(_mm256_min_epu16(firstInSecond, secondInFirst), own));
  }
  sums->centreFirstFits += LaneTotal(firstFits);
  sums->centreSecondFits += LaneTotal(secondFits);
  sums->progressive += LaneTotal(progressive);
  return x;
}

// Eight pixels at a time; answers where it stopped. The horizontal add pairs pixels within
// each half of the register, so the sums come out as pixels 0, 1, 4, 5 | 2, 3, 6, 7 and are
// put back in order before they are packed.
__attribute__((target("avx2"))) size_t LumaAvx2(const BMM_Color_64* pixels, size_t count,
                                                uint16_t* luma) {
  const __m256i flip = _mm256_set1_epi16(kFlipTopBit);
  const __m256i weights = _mm256_setr_epi16(kRed, kGreen, kBlue, 0, kRed, kGreen, kBlue, 0, kRed,
                                            kGreen, kBlue, 0, kRed, kGreen, kBlue, 0);
  const __m256i back = _mm256_set1_epi32(kFlippedWeightSum);
  const __m256i inOrder = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i* at = reinterpret_cast<const __m256i*>(pixels + i);
    const __m256i a = _mm256_madd_epi16(_mm256_xor_si256(_mm256_loadu_si256(at), flip), weights);
    const __m256i b =
        _mm256_madd_epi16(_mm256_xor_si256(_mm256_loadu_si256(at + 1), flip), weights);
    const __m256i sums =
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_hadd_epi32(a, b), back), kWeightShift);
    const __m256i ordered = _mm256_permutevar8x32_epi32(sums, inOrder);
    const __m128i packed = _mm_packus_epi32(_mm256_castsi256_si128(ordered),
                                            _mm256_extracti128_si256(ordered, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(luma + i), packed);
  }
  return i;
}
#endif

}  // namespace

void LumaRow(const BMM_Color_64* pixels, size_t count, uint16_t* luma,
             [[maybe_unused]] ConversionPath path) {
  size_t done = 0;
#if defined(MINIHOST_HAS_AVX2_PATH)
  if (path == ConversionPath::kAvx2) done = LumaAvx2(pixels, count, luma);
#endif
#if defined(__SSE4_1__)
  done += LumaBaseline(pixels + done, count - done, luma + done);
#endif
  LumaPixels(pixels, done, count, luma);
}

void LumaRow(const BMM_Color_64* pixels, size_t count, uint16_t* luma) {
  LumaRow(pixels, count, luma, BestConversionPath());
}

RowSums MeasureRow(const RowWithNeighbours& first, const RowWithNeighbours& second, int width,
                   [[maybe_unused]] ConversionPath path) {
  RowSums sums;
  int done = 0;
#if defined(MINIHOST_HAS_AVX2_PATH)
  if (path == ConversionPath::kAvx2) done = MeasureAvx2(first, second, width, &sums);
#endif
#if defined(__SSE4_1__)
  const auto shifted = [done](const RowWithNeighbours& rows) {
    return RowWithNeighbours{rows.above + done, rows.centre + done, rows.below + done};
  };
  done += MeasureBaseline(shifted(first), shifted(second), width - done, &sums);
#endif
  MeasurePixels(first, second, done, width, &sums);
  return sums;
}

RowSums MeasureRow(const RowWithNeighbours& first, const RowWithNeighbours& second, int width) {
  return MeasureRow(first, second, width, BestConversionPath());
}

}  // namespace minihost::analysis
