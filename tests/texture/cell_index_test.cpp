// CellIndex: the cell of a plain lookup along one axis, which must be exactly the cell of the
// double-precision formula trunc((c - floor(c)) * size) for every float and every size.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tests/texture/double_formula_cell.h"
#include "texture/cell_index.h"

namespace texture_tests {
namespace {

// Widths and half heights: standard definition (720 x 486, half 243), 1080p (half 540), odd
// heights (487 and 1081 give the same halves, 5 gives 2), 4K, and the smallest and largest.
const int kSizes[] = {1, 2, 3, 5, 7, 243, 360, 480, 540, 720, 1080, 1920, 3840, 32767, 65535};

float FloatFromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

// Checks every coordinate against the formula for every size; stops at the first few misses.
void ExpectSameCells(const std::vector<float>& coordinates, const char* what) {
  int misses = 0;
  for (int size : kSizes) {
    for (float c : coordinates) {
      const int expected = DoubleFormulaCell(c, size);
      const int actual = CellIndex(c, size);
      if (actual != expected) {
        ADD_FAILURE() << what << ": coordinate " << std::hexfloat << c << " (bits 0x" << std::hex
                      << std::bit_cast<uint32_t>(c) << std::dec << std::defaultfloat
                      << "), size " << size << ": cell " << actual << ", formula " << expected;
        if (++misses == 5) return;
      }
    }
  }
}

// c and the `steps` floats on either side of it.
void AddNeighbours(std::vector<float>& out, float c, int steps) {
  out.push_back(c);
  float up = c;
  float down = c;
  for (int i = 0; i < steps; ++i) {
    up = std::nextafter(up, std::numeric_limits<float>::infinity());
    down = std::nextafter(down, -std::numeric_limits<float>::infinity());
    out.push_back(up);
    out.push_back(down);
  }
}

TEST(CellIndexTest, SpecialAndEdgeValues) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float values[] = {
      0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 2.0f, -2.0f, 0.999f, -0.999f, 1e-9f, -1e-9f,
      1e-20f, -1e-20f, 1e-30f, -1e-30f,
      std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::min(), -std::numeric_limits<float>::min(),
      // Where the fixed-point form changes: 2^-17 (the scaled value becomes whole), 2^23
      // (floats become whole numbers) and 2^63 / 2^40 (the conversion's range ends there too).
      0x1p-17f, -0x1p-17f, 0x1p-18f, -0x1p-18f, 0x1p23f, -0x1p23f, 0x1p24f, -0x1p24f,
      8388607.5f, -8388607.5f, 0x1p63f, -0x1p63f, 0x1p88f, -0x1p88f, 0x1p100f, -0x1p100f,
      3.0e38f, -3.0e38f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
      kInf, -kInf, std::numeric_limits<float>::quiet_NaN(),
      -std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::signaling_NaN(),
      FloatFromBits(0x7fc00001u), FloatFromBits(0xffffffffu), FloatFromBits(0x7f800001u)};
  std::vector<float> coordinates;
  for (float v : values) AddNeighbours(coordinates, v, 4);
  ExpectSameCells(coordinates, "edge value");
}

// The floats nearest every cell boundary k / size, also a tile or many tiles away in either
// direction and mirrored below 0, where a product rounded to float would cross into the
// neighbouring cell.
TEST(CellIndexTest, EveryCellBoundaryOfEverySize) {
  const double offsets[] = {0.0, 1.0, -1.0, 2.0, -2.0, 3.0, -7.0, 4096.0, -4096.0, 65535.0,
                            -1048576.0};
  int misses = 0;
  for (int size : kSizes) {
    std::vector<float> coordinates;
    for (int k = 0; k <= size; ++k) {
      const double boundary = static_cast<double>(k) / size;
      for (double offset : offsets) {
        AddNeighbours(coordinates, static_cast<float>(boundary + offset), 3);
        AddNeighbours(coordinates, static_cast<float>(offset - boundary), 3);
      }
    }
    for (float c : coordinates) {
      const int expected = DoubleFormulaCell(c, size);
      const int actual = CellIndex(c, size);
      if (actual != expected) {
        ADD_FAILURE() << "coordinate " << std::hexfloat << c << std::defaultfloat << ", size "
                      << size << ": cell " << actual << ", formula " << expected;
        if (++misses == 5) return;
      }
    }
  }
}

// Arbitrary bit patterns (every exponent equally likely, NaNs and infinities included) and
// ordinary coordinates of a few tiles.
TEST(CellIndexTest, RandomCoordinates) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<uint32_t> bits;
  std::uniform_real_distribution<float> tiles(-4.0f, 4.0f);
  std::vector<float> coordinates;
  for (int i = 0; i < 300000; ++i) {
    coordinates.push_back(FloatFromBits(bits(random)));
    coordinates.push_back(tiles(random));
  }
  ExpectSameCells(coordinates, "random");
}

// Coordinates strictly between -1 and 0, where 1 + c may have no exact float: the cells are
// those of the double fraction, and the tiniest read the last cell, never one past it.
TEST(CellIndexTest, CoordinatesBetweenMinusOneAndZero) {
  for (int size : kSizes) {
    EXPECT_EQ(CellIndex(-1e-20f, size), size - 1) << size;
    EXPECT_EQ(CellIndex(-std::numeric_limits<float>::denorm_min(), size), size - 1) << size;
    EXPECT_EQ(CellIndex(-0.5f / static_cast<float>(size), size), size - 1) << size;
    EXPECT_EQ(CellIndex(-0.0f, size), 0) << size;
  }
  // Bit patterns from the negative float nearest 0 to the one nearest -1, in steps that visit
  // every exponent of the range many times.
  constexpr uint32_t kFirst = 0x80000001u;
  constexpr uint32_t kLast = 0xbf7fffffu;
  constexpr uint32_t kStep = 1021;
  std::vector<float> coordinates;
  for (uint32_t b = kFirst; b <= kLast; b += kStep) {
    coordinates.push_back(FloatFromBits(b));
  }
  ExpectSameCells(coordinates, "between -1 and 0");
}

}  // namespace
}  // namespace texture_tests
