// The cell of a plain lookup along one axis: which of `size` equal cells the fractional part of
// a texture coordinate falls in.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace cell_index_internal {

// The fraction is held as a 40-bit fixed-point number: every float from 2^-17 up to 2^23 is a
// whole multiple of 2^-40, so c * 2^40 is an exact integer there and its low 40 bits are
// exactly the fractional part c - floor(c), for negative c too (two's complement). A size has
// at most 16 bits, so fraction * size fits 56 bits and its integer part is the cell, exactly.
constexpr int kFractionBits = 40;
constexpr float kFractionScale = 0x1p40f;
constexpr uint64_t kFractionMask = (uint64_t{1} << kFractionBits) - 1;

// trunc(x) for x in [-2^63, 2^63); any other x, NaN included, gives INT64_MIN, as the
// processor's own conversion does, so that no conversion is out of range.
inline int64_t TruncatedOrMinimum(float x) {
#if defined(__x86_64__) || defined(_M_X64)
  return _mm_cvttss_si64(_mm_set_ss(x));
#else
  if (!(x > -0x1p63f && x < 0x1p63f)) return INT64_MIN;
  return static_cast<int64_t>(x);
#endif
}

// The integer part of fraction * size, the fraction the low 40 bits of fixed.
inline int FractionCell(uint64_t fixed, int size) {
#if defined(__SIZEOF_INT128__)
  // The fraction moved to the top of the word (the whole part shifted out) is fraction * 2^64;
  // the high word of its product with size is the integer part.
  __extension__ using Wide = unsigned __int128;
  const Wide product =
      static_cast<Wide>(fixed << (64 - kFractionBits)) * static_cast<uint64_t>(size);
  return static_cast<int>(static_cast<uint64_t>(product >> 64));
#else
  return static_cast<int>(((fixed & kFractionMask) * static_cast<uint64_t>(size)) >> kFractionBits);
#endif
}

// True for coordinates strictly between -1 and 0 (not -0): their fraction 1 + c is rounded in
// double precision, which the fixed-point form would not repeat bit for bit.
inline bool BetweenMinusOneAndZero(float coordinate) {
  constexpr uint32_t kNegativeZero = 0x80000000u;
  constexpr uint32_t kMinusOne = 0xbf800000u;
  constexpr uint32_t kFirst = kNegativeZero + 1;  // the negative number nearest 0
  return std::bit_cast<uint32_t>(coordinate) - kFirst < kMinusOne - kFirst;
}

}  // namespace cell_index_internal

// trunc((c - floor(c)) * size) in double precision, held in [0, size - 1]: a fraction that
// rounds up to 1 reads the last cell, and NaN reads cell 0. Inline rather than called: a call,
// however rarely taken, makes every lookup save and restore the registers it would clobber.
inline int CellIndexInDouble(float coordinate, int size) {
  const double c = coordinate;
  const double scaled = (c - std::floor(c)) * size;
  if (!(scaled >= 0.0)) return 0;
  if (scaled >= size) return size - 1;
  return static_cast<int>(scaled);
}

// trunc(fraction * size) of the coordinate's fractional part c - floor(c), in [0, size - 1].
// A coordinate without a fractional part (NaN, an infinity, a whole or huge number) reads
// cell 0, and a tiny negative one, whose fraction rounds up to 1, the last cell. size is in
// [0, 65535]; an axis without cells (size 0) gives 0 or -1, neither of them a cell.
//
// For c >= 0 and c <= -1 the fraction and its product with the size are exact in double
// precision, so trunc of the double product is the exact integer part that the fixed-point
// form gives; in between, the double formula itself is used.
inline int CellIndex(float coordinate, int size) {
  using namespace cell_index_internal;
  if (BetweenMinusOneAndZero(coordinate)) [[unlikely]] {
    return CellIndexInDouble(coordinate, size);
  }
  // Below 2^-17 the scaled value is not whole, but the cell is 0 either way (c * size < 1/2);
  // at 2^63 / 2^40 = 2^23 and beyond, and for NaN and infinities, the conversion gives
  // INT64_MIN, whose low 40 bits are 0.
  const int64_t fixed = TruncatedOrMinimum(coordinate * kFractionScale);
  return FractionCell(static_cast<uint64_t>(fixed), size);
}
