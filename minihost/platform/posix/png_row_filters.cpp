#include "minihost/bmm/png_row_filters.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#if defined(__SSE4_1__) && defined(__x86_64__)
#include <immintrin.h>
#define MINIHOST_PNG_FILTERS_AVX2 1
#endif

namespace minihost::bmm {
namespace {

constexpr size_t kMaxPixelBytes = 8;

// Byte i's neighbours: left (a), above (b) and above-left (c), 0 outside the row.
struct Neighbours {
  int a, b, c;
};

inline Neighbours At(const unsigned char* row, const unsigned char* above, size_t i, size_t bpp) {
  return {i >= bpp ? row[i - bpp] : 0, above[i], i >= bpp ? above[i - bpp] : 0};
}

inline int PaethPrediction(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

inline int Prediction(PngRowFilter filter, Neighbours n) {
  switch (filter) {
    case PngRowFilter::kSub: return n.a;
    case PngRowFilter::kUp: return n.b;
    case PngRowFilter::kAverage: return (n.a + n.b) >> 1;
    case PngRowFilter::kPaeth: return PaethPrediction(n.a, n.b, n.c);
    case PngRowFilter::kNone: break;
  }
  return 0;
}

// Byte i of row filtered by filter.
inline unsigned char Filtered(PngRowFilter filter, const unsigned char* row,
                              const unsigned char* above, size_t i, size_t bpp) {
  return static_cast<unsigned char>(row[i] - Prediction(filter, At(row, above, i, bpp)));
}

constexpr PngRowFilter kEveryFilter[kPngRowFilters] = {
    PngRowFilter::kNone, PngRowFilter::kSub, PngRowFilter::kUp, PngRowFilter::kAverage,
    PngRowFilter::kPaeth};

// For each filter, adds to repeats[filter] how many bytes of row equal the byte before them
// once filtered.
void CountRepeatsOneByOne(const unsigned char* row, const unsigned char* above, size_t bytes,
                          size_t bpp, size_t* repeats) {
  for (size_t i = 1; i < bytes; ++i) {
    for (int f = 0; f < kPngRowFilters; ++f) {
      repeats[f] += Filtered(kEveryFilter[f], row, above, i, bpp) ==
                    Filtered(kEveryFilter[f], row, above, i - 1, bpp);
    }
  }
}

#if defined(__SSE4_1__)
// Sixteen bytes at a time: the first sixteen with the neighbours outside the row made 0, then
// every sixteen after, the last sixteen ending at the row's end (overlapping those before, whose
// bytes it leaves as they were counted). The predictions use the rows' own bytes, never a
// filtered one, so the sixteen lanes are independent. Rows too short for the last sixteen to
// have their left neighbours inside the row go one by one.
constexpr size_t kLanes = 16;

inline bool InLanes(size_t bytes, size_t bpp) { return bytes >= kLanes + bpp; }

struct Lanes {
  __m128i x, a, b, c;
};

inline __m128i Load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline Lanes LoadLanes(const unsigned char* row, const unsigned char* above, size_t i, size_t bpp) {
  return {Load(row + i), Load(row + i - bpp), Load(above + i), Load(above + i - bpp)};
}

inline __m128i LaneIndex() {
  return _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// The first sixteen bytes' neighbours: each lane takes the lane bpp before it, 0 before lane 0.
inline Lanes FirstLanes(const unsigned char* row, const unsigned char* above, size_t bpp) {
  const __m128i shift = _mm_set1_epi8(static_cast<char>(bpp));
  // A lane below bpp gets an index with its top bit set, for which the shuffle gives 0.
  const __m128i left =
      _mm_or_si128(_mm_sub_epi8(LaneIndex(), shift), _mm_cmpgt_epi8(shift, LaneIndex()));
  const __m128i x = Load(row), b = Load(above);
  return {x, _mm_shuffle_epi8(x, left), b, _mm_shuffle_epi8(b, left)};
}

// Lanes at or after lane `from` (0 to 16) as 0xFF, the others 0.
inline __m128i LanesFrom(size_t from) {
  return _mm_cmpgt_epi8(LaneIndex(), _mm_set1_epi8(static_cast<char>(from - 1)));
}

// floor((a + b) / 2): the rounded-up mean less the bit that rounding added.
inline __m128i FloorMean(__m128i a, __m128i b) {
  return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

// Paeth's prediction in bytes: pa = |b - c| and pb = |a - c| fit a byte; pc = |a + b - 2c| is
// their sum where a and b lie on the same side of c (saturating at 255, which changes no
// comparison with pa or pb, both at most 255) and their difference otherwise.
inline __m128i PaethLanes(__m128i a, __m128i b, __m128i c) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bOverC = _mm_subs_epu8(b, c), cOverB = _mm_subs_epu8(c, b);
  const __m128i aOverC = _mm_subs_epu8(a, c), cOverA = _mm_subs_epu8(c, a);
  const __m128i pa = _mm_or_si128(bOverC, cOverB);
  const __m128i pb = _mm_or_si128(aOverC, cOverA);
  const __m128i sameSide =
      _mm_cmpeq_epi8(_mm_cmpeq_epi8(bOverC, zero), _mm_cmpeq_epi8(aOverC, zero));
  const __m128i difference = _mm_or_si128(_mm_subs_epu8(pa, pb), _mm_subs_epu8(pb, pa));
  const __m128i pc = _mm_blendv_epi8(difference, _mm_adds_epu8(pa, pb), sameSide);
  const __m128i least = _mm_min_epu8(pa, _mm_min_epu8(pb, pc));
  const __m128i bOrC = _mm_blendv_epi8(c, b, _mm_cmpeq_epi8(pb, least));
  return _mm_blendv_epi8(bOrC, a, _mm_cmpeq_epi8(pa, least));
}

inline __m128i FilteredLanes(PngRowFilter filter, const Lanes& n) {
  switch (filter) {
    case PngRowFilter::kSub: return _mm_sub_epi8(n.x, n.a);
    case PngRowFilter::kUp: return _mm_sub_epi8(n.x, n.b);
    case PngRowFilter::kAverage: return _mm_sub_epi8(n.x, FloorMean(n.a, n.b));
    case PngRowFilter::kPaeth: return _mm_sub_epi8(n.x, PaethLanes(n.a, n.b, n.c));
    case PngRowFilter::kNone: break;
  }
  return n.x;
}

// Per filter: its last sixteen filtered bytes, and per lane how many bytes equalled the byte
// before them (up to 255, added up before any can overflow).
struct RepeatLanes {
  __m128i before[kPngRowFilters];
  __m128i counts[kPngRowFilters];
};
constexpr size_t kCountRounds = 255;

// Counts the kept lanes of one filter's bytes that equal the byte before them (for lane 0, the
// last of the sixteen before).
template <bool kAllKept>
inline void CountFilter(int f, __m128i filtered, __m128i kept, RepeatLanes* r) {
  __m128i repeats = _mm_cmpeq_epi8(filtered, _mm_alignr_epi8(filtered, r->before[f], kLanes - 1));
  if (!kAllKept) repeats = _mm_and_si128(repeats, kept);
  r->counts[f] = _mm_sub_epi8(r->counts[f], repeats);  // each repeat is -1
  r->before[f] = filtered;
}

// Every filter's bytes at once, written out so that each filter's lanes stay in registers.
template <bool kAllKept>
inline void CountLanes(const Lanes& n, __m128i kept, RepeatLanes* r) {
  CountFilter<kAllKept>(0, n.x, kept, r);
  CountFilter<kAllKept>(1, _mm_sub_epi8(n.x, n.a), kept, r);
  CountFilter<kAllKept>(2, _mm_sub_epi8(n.x, n.b), kept, r);
  CountFilter<kAllKept>(3, _mm_sub_epi8(n.x, FloorMean(n.a, n.b)), kept, r);
  CountFilter<kAllKept>(4, _mm_sub_epi8(n.x, PaethLanes(n.a, n.b, n.c)), kept, r);
}

inline void AddUp(RepeatLanes* r, size_t* repeats) {
  for (int f = 0; f < kPngRowFilters; ++f) {
    const __m128i sums = _mm_sad_epu8(r->counts[f], _mm_setzero_si128());
    repeats[f] += static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
                  static_cast<size_t>(_mm_extract_epi64(sums, 1));
    r->counts[f] = _mm_setzero_si128();
  }
}

// Counts repeats (as CountRepeatsOneByOne) over a whole row InLanes.
void CountRepeatsInLanes(const unsigned char* row, const unsigned char* above, size_t bytes,
                         size_t bpp, size_t* repeats) {
  RepeatLanes r = {};
  CountLanes<false>(FirstLanes(row, above, bpp), LanesFrom(1), &r);  // byte 0 has none before
  const __m128i all = _mm_set1_epi8(-1);
  size_t i = kLanes;
  size_t rounds = 1;  // since the counts were last added up
  while (i + kLanes <= bytes) {
    for (; rounds < kCountRounds && i + kLanes <= bytes; ++rounds, i += kLanes) {
      CountLanes<true>(LoadLanes(row, above, i, bpp), all, &r);
    }
    AddUp(&r, repeats);
    rounds = 0;
  }
  if (i < bytes) {
    // Lane k of the last sixteen is byte bytes - 16 + k: those before byte i are counted, and
    // byte i compares with the byte before it in these same lanes.
    const size_t last = bytes - kLanes;
    CountLanes<false>(LoadLanes(row, above, last, bpp), LanesFrom(i - last), &r);
  }
  AddUp(&r, repeats);
}
#endif

#if defined(MINIHOST_PNG_FILTERS_AVX2)
// The same count 32 bytes at a time where the processor has AVX2 (whose byte shifts stay within
// each half of a register: the bytes before are joined across the halves first).
#define MINIHOST_AVX2 __attribute__((target("avx2")))
constexpr size_t kWideLanes = 32;

struct WideLanes {
  __m256i x, a, b, c;
};

MINIHOST_AVX2 inline __m256i WideLoad(const unsigned char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

MINIHOST_AVX2 inline WideLanes LoadWideLanes(const unsigned char* row, const unsigned char* above,
                                             size_t i, size_t bpp) {
  return {WideLoad(row + i), WideLoad(row + i - bpp), WideLoad(above + i),
          WideLoad(above + i - bpp)};
}

// The first 32 bytes with their left neighbours, from copies with 0s before them.
MINIHOST_AVX2 inline WideLanes FirstWideLanes(const unsigned char* row,
                                              const unsigned char* above, size_t bpp) {
  unsigned char rowHead[kMaxPixelBytes + kWideLanes] = {};
  unsigned char aboveHead[kMaxPixelBytes + kWideLanes] = {};
  std::memcpy(rowHead + kMaxPixelBytes, row, kWideLanes);
  std::memcpy(aboveHead + kMaxPixelBytes, above, kWideLanes);
  return LoadWideLanes(rowHead, aboveHead, kMaxPixelBytes, bpp);
}

MINIHOST_AVX2 inline __m256i WideLanesFrom(size_t from) {
  const __m256i index = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                         17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  return _mm256_cmpgt_epi8(index, _mm256_set1_epi8(static_cast<char>(from - 1)));
}

MINIHOST_AVX2 inline __m256i WideFloorMean(__m256i a, __m256i b) {
  return _mm256_sub_epi8(_mm256_avg_epu8(a, b),
                         _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi8(1)));
}

// As PaethLanes.
MINIHOST_AVX2 inline __m256i WidePaeth(__m256i a, __m256i b, __m256i c) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i bOverC = _mm256_subs_epu8(b, c), cOverB = _mm256_subs_epu8(c, b);
  const __m256i aOverC = _mm256_subs_epu8(a, c), cOverA = _mm256_subs_epu8(c, a);
  const __m256i pa = _mm256_or_si256(bOverC, cOverB);
  const __m256i pb = _mm256_or_si256(aOverC, cOverA);
  const __m256i sameSide =
      _mm256_cmpeq_epi8(_mm256_cmpeq_epi8(bOverC, zero), _mm256_cmpeq_epi8(aOverC, zero));
  const __m256i difference = _mm256_or_si256(_mm256_subs_epu8(pa, pb), _mm256_subs_epu8(pb, pa));
  const __m256i pc = _mm256_blendv_epi8(difference, _mm256_adds_epu8(pa, pb), sameSide);
  const __m256i least = _mm256_min_epu8(pa, _mm256_min_epu8(pb, pc));
  const __m256i bOrC = _mm256_blendv_epi8(c, b, _mm256_cmpeq_epi8(pb, least));
  return _mm256_blendv_epi8(bOrC, a, _mm256_cmpeq_epi8(pa, least));
}

struct WideRepeatLanes {
  __m256i before[kPngRowFilters];
  __m256i counts[kPngRowFilters];
};

template <bool kAllKept>
MINIHOST_AVX2 inline void CountWideFilter(int f, __m256i filtered, __m256i kept,
                                          WideRepeatLanes* r) {
  // The byte before each: the upper half of the bytes before joined to the lower half of these.
  const __m256i joined = _mm256_permute2x128_si256(r->before[f], filtered, 0x21);
  __m256i repeats = _mm256_cmpeq_epi8(filtered, _mm256_alignr_epi8(filtered, joined, 15));
  if (!kAllKept) repeats = _mm256_and_si256(repeats, kept);
  r->counts[f] = _mm256_sub_epi8(r->counts[f], repeats);
  r->before[f] = filtered;
}

template <bool kAllKept>
MINIHOST_AVX2 inline void CountWideLanes(const WideLanes& n, __m256i kept, WideRepeatLanes* r) {
  CountWideFilter<kAllKept>(0, n.x, kept, r);
  CountWideFilter<kAllKept>(1, _mm256_sub_epi8(n.x, n.a), kept, r);
  CountWideFilter<kAllKept>(2, _mm256_sub_epi8(n.x, n.b), kept, r);
  CountWideFilter<kAllKept>(3, _mm256_sub_epi8(n.x, WideFloorMean(n.a, n.b)), kept, r);
  CountWideFilter<kAllKept>(4, _mm256_sub_epi8(n.x, WidePaeth(n.a, n.b, n.c)), kept, r);
}

MINIHOST_AVX2 inline void AddUpWide(WideRepeatLanes* r, size_t* repeats) {
  for (int f = 0; f < kPngRowFilters; ++f) {
    const __m256i sums = _mm256_sad_epu8(r->counts[f], _mm256_setzero_si256());
    const __m128i halves =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    repeats[f] += static_cast<size_t>(_mm_cvtsi128_si64(halves)) +
                  static_cast<size_t>(_mm_extract_epi64(halves, 1));
    r->counts[f] = _mm256_setzero_si256();
  }
}

inline bool InWideLanes(size_t bytes, size_t bpp) { return bytes >= kWideLanes + bpp; }

// CountRepeatsInLanes 32 bytes at a time, over a row InWideLanes.
MINIHOST_AVX2 void CountRepeatsInWideLanes(const unsigned char* row, const unsigned char* above,
                                           size_t bytes, size_t bpp, size_t* repeats) {
  WideRepeatLanes r = {};
  CountWideLanes<false>(FirstWideLanes(row, above, bpp), WideLanesFrom(1), &r);
  const __m256i all = _mm256_set1_epi8(-1);
  size_t i = kWideLanes;
  size_t rounds = 1;
  while (i + kWideLanes <= bytes) {
    for (; rounds < kCountRounds && i + kWideLanes <= bytes; ++rounds, i += kWideLanes) {
      CountWideLanes<true>(LoadWideLanes(row, above, i, bpp), all, &r);
    }
    AddUpWide(&r, repeats);
    rounds = 0;
  }
  if (i < bytes) {
    const size_t last = bytes - kWideLanes;
    CountWideLanes<false>(LoadWideLanes(row, above, last, bpp), WideLanesFrom(i - last), &r);
  }
  AddUpWide(&r, repeats);
}
#undef MINIHOST_AVX2
#endif

}  // namespace

void FilterPngRow(PngRowFilter filter, const unsigned char* row, const unsigned char* above,
                  size_t bytes, size_t bpp, unsigned char* out) {
#if defined(__SSE4_1__)
  if (InLanes(bytes, bpp)) {
    auto store = [out](size_t i, __m128i lanes) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), lanes);
    };
    store(0, FilteredLanes(filter, FirstLanes(row, above, bpp)));
    size_t i = kLanes;
    for (; i + kLanes <= bytes; i += kLanes) {
      store(i, FilteredLanes(filter, LoadLanes(row, above, i, bpp)));
    }
    if (i < bytes) {
      store(bytes - kLanes, FilteredLanes(filter, LoadLanes(row, above, bytes - kLanes, bpp)));
    }
    return;
  }
#endif
  for (size_t i = 0; i < bytes; ++i) out[i] = Filtered(filter, row, above, i, bpp);
}

PngRowFilter ChoosePngRowFilter(const unsigned char* row, const unsigned char* above, size_t bytes,
                                size_t bpp) {
  return ChoosePngRowFilter(row, above, bytes, bpp, BestConversionPath());
}

PngRowFilter ChoosePngRowFilter(const unsigned char* row, const unsigned char* above, size_t bytes,
                                size_t bpp, [[maybe_unused]] ConversionPath path) {
  size_t repeats[kPngRowFilters] = {};
#if defined(MINIHOST_PNG_FILTERS_AVX2)
  if (path == ConversionPath::kAvx2 && InWideLanes(bytes, bpp)) {
    CountRepeatsInWideLanes(row, above, bytes, bpp, repeats);
  } else if (InLanes(bytes, bpp)) {
    CountRepeatsInLanes(row, above, bytes, bpp, repeats);
  } else {
    CountRepeatsOneByOne(row, above, bytes, bpp, repeats);
  }
#elif defined(__SSE4_1__)
  if (InLanes(bytes, bpp)) {
    CountRepeatsInLanes(row, above, bytes, bpp, repeats);
  } else {
    CountRepeatsOneByOne(row, above, bytes, bpp, repeats);
  }
#else
  CountRepeatsOneByOne(row, above, bytes, bpp, repeats);
#endif
  int best = 0;
  for (int f = 1; f < kPngRowFilters; ++f) {
    if (repeats[f] > repeats[best]) best = f;
  }
  return kEveryFilter[best];
}

namespace {

// Undoing a filter goes pixel by pixel, since each pixel's prediction uses the one decoded
// before it; a pixel's bytes are independent of each other and go together.
void UnfilterOneByOne(PngRowFilter filter, unsigned char* row, const unsigned char* above,
                      size_t bytes, size_t bpp) {
  for (size_t i = 0; i < bytes; ++i) {
    row[i] = static_cast<unsigned char>(row[i] + Prediction(filter, At(row, above, i, bpp)));
  }
}

#if defined(__SSE4_1__)
// A pixel's bytes as one number, loaded and stored in pieces of 4, 2 and 1 bytes: copying an
// odd count through memory would read back a wider value than the pieces just written there,
// which the processor cannot forward and makes every pixel wait.
template <size_t kBpp>
inline uint64_t LoadPixelBits(const unsigned char* p) {
  uint64_t bits = 0;
  if constexpr (kBpp == 8) {
    std::memcpy(&bits, p, 8);
    return bits;
  }
  size_t at = 0;
  if constexpr (kBpp >= 4) {
    uint32_t four;
    std::memcpy(&four, p, 4);
    bits = four;
    at = 4;
  }
  if constexpr (kBpp % 4 >= 2) {
    uint16_t two;
    std::memcpy(&two, p + at, 2);
    bits |= uint64_t{two} << (8 * at);
    at += 2;
  }
  if constexpr (kBpp % 2 == 1) bits |= uint64_t{p[at]} << (8 * at);
  return bits;
}

template <size_t kBpp>
inline void StorePixelBits(unsigned char* p, uint64_t bits) {
  if constexpr (kBpp == 8) {
    std::memcpy(p, &bits, 8);
    return;
  }
  size_t at = 0;
  if constexpr (kBpp >= 4) {
    const auto four = static_cast<uint32_t>(bits);
    std::memcpy(p, &four, 4);
    at = 4;
  }
  if constexpr (kBpp % 4 >= 2) {
    const auto two = static_cast<uint16_t>(bits >> (8 * at));
    std::memcpy(p + at, &two, 2);
    at += 2;
  }
  if constexpr (kBpp % 2 == 1) p[at] = static_cast<unsigned char>(bits >> (8 * at));
}

template <size_t kBpp>
inline __m128i LoadPixel(const unsigned char* p) {
  return _mm_cvtsi64_si128(static_cast<long long>(LoadPixelBits<kBpp>(p)));
}

template <size_t kBpp>
inline void StorePixel(unsigned char* p, __m128i pixel) {
  StorePixelBits<kBpp>(p, static_cast<uint64_t>(_mm_cvtsi128_si64(pixel)));
}

// Sub and average with the pixel to the left in a register (0 left of the first pixel).
template <size_t kBpp, PngRowFilter kFilter>
void UnfilterFromLeft(unsigned char* row, const unsigned char* above, size_t bytes) {
  __m128i a = _mm_setzero_si128();
  for (size_t i = 0; i + kBpp <= bytes; i += kBpp) {
    __m128i prediction = a;
    if constexpr (kFilter == PngRowFilter::kAverage) prediction = FloorMean(a, LoadPixel<kBpp>(above + i));
    a = _mm_add_epi8(LoadPixel<kBpp>(row + i), prediction);
    StorePixel<kBpp>(row + i, a);
  }
}

// Paeth in 16-bit lanes, where pa = |b - c| and e = b - c come from the row above alone: each
// pixel waits on the one before only for pb = |a - c| and pc = |(a - c) + e| and the choice.
template <size_t kBpp>
void UnfilterPaeth(unsigned char* row, const unsigned char* above, size_t bytes) {
  __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
  const __m128i lowByte = _mm_set1_epi16(0xFF);
  for (size_t i = 0; i + kBpp <= bytes; i += kBpp) {
    const __m128i x = _mm_cvtepu8_epi16(LoadPixel<kBpp>(row + i));
    const __m128i b = _mm_cvtepu8_epi16(LoadPixel<kBpp>(above + i));
    const __m128i e = _mm_sub_epi16(b, c);
    const __m128i pa = _mm_abs_epi16(e);
    const __m128i d = _mm_sub_epi16(a, c);
    const __m128i pb = _mm_abs_epi16(d);
    const __m128i pc = _mm_abs_epi16(_mm_add_epi16(d, e));
    const __m128i bOrC = _mm_blendv_epi8(b, c, _mm_cmpgt_epi16(pb, pc));
    const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    a = _mm_and_si128(_mm_add_epi16(x, _mm_blendv_epi8(a, bOrC, notA)), lowByte);
    c = b;
    StorePixel<kBpp>(row + i, _mm_packus_epi16(a, a));
  }
}

template <size_t kBpp>
void UnfilterPixels(PngRowFilter filter, unsigned char* row, const unsigned char* above,
                    size_t bytes) {
  switch (filter) {
    case PngRowFilter::kSub: return UnfilterFromLeft<kBpp, PngRowFilter::kSub>(row, above, bytes);
    case PngRowFilter::kAverage:
      return UnfilterFromLeft<kBpp, PngRowFilter::kAverage>(row, above, bytes);
    case PngRowFilter::kPaeth: return UnfilterPaeth<kBpp>(row, above, bytes);
    case PngRowFilter::kNone:
    case PngRowFilter::kUp: break;
  }
}

void UnfilterByPixels(PngRowFilter filter, unsigned char* row, const unsigned char* above,
                      size_t bytes, size_t bpp) {
  switch (bpp) {
    case 1: return UnfilterPixels<1>(filter, row, above, bytes);
    case 2: return UnfilterPixels<2>(filter, row, above, bytes);
    case 3: return UnfilterPixels<3>(filter, row, above, bytes);
    case 4: return UnfilterPixels<4>(filter, row, above, bytes);
    case 5: return UnfilterPixels<5>(filter, row, above, bytes);
    case 6: return UnfilterPixels<6>(filter, row, above, bytes);
    case 7: return UnfilterPixels<7>(filter, row, above, bytes);
    case 8: return UnfilterPixels<8>(filter, row, above, bytes);
    default: return UnfilterOneByOne(filter, row, above, bytes, bpp);
  }
}
#endif

}  // namespace

bool UnfilterPngRow(unsigned char filter, unsigned char* row, const unsigned char* above,
                    size_t bytes, size_t bpp) {
  if (filter >= kPngRowFilters) return false;
  const auto kind = static_cast<PngRowFilter>(filter);
  if (kind == PngRowFilter::kNone) return true;
  if (kind == PngRowFilter::kUp) {
    // No byte depends on another of its row.
    size_t i = 0;
#if defined(__SSE4_1__)
    for (; i + kLanes <= bytes; i += kLanes) {
      auto* lanes = reinterpret_cast<__m128i*>(row + i);
      _mm_storeu_si128(lanes, _mm_add_epi8(_mm_loadu_si128(lanes),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i))));
    }
#endif
    for (; i < bytes; ++i) row[i] = static_cast<unsigned char>(row[i] + above[i]);
    return true;
  }
#if defined(__SSE4_1__)
  if (bpp <= kMaxPixelBytes) {
    UnfilterByPixels(kind, row, above, bytes, bpp);
    return true;
  }
#endif
  UnfilterOneByOne(kind, row, above, bytes, bpp);
  return true;
}

}  // namespace minihost::bmm
