// Filtered lookups: none reads the pixel under (u, v), pyramidal and summed area average, u
// wraps and v is clamped, the tables follow the pixels, and any float gives a defined result.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/minihost/bmm/bmm_fixtures.h"

namespace bmm_tests {
namespace {

using testing_support::ChannelValues;
using testing_support::TempDir;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kTiny = std::numeric_limits<float>::denorm_min();
constexpr int kFilters[] = {kBitmapFilterNone, kBitmapFilterPyramidal, kBitmapFilterSummedArea};

// A 16-bit RGBA image from a pixel function, loaded.
Loaded LoadPattern(const TempDir& dir, int width, int height,
                   const testing_support::PixelFunction& pixel) {
  std::string file =
      testing_support::WriteImage(dir.Path() / "pattern.png", {width, height, 4, 16}, pixel);
  Loaded loaded = Load(file);
  EXPECT_NE(loaded.bitmap, nullptr) << TheManager->LastError();
  return loaded;
}

// Red names the column, green the row.
ChannelValues Coordinates(int x, int y) {
  return {static_cast<uint16_t>(x * 100), static_cast<uint16_t>(y * 1000), 7, 65535};
}

BMM_Color_64 Filtered(Bitmap& bitmap, float u, float v, float du, float dv) {
  BMM_Color_64 pixel{1, 2, 3, 4};
  EXPECT_EQ(bitmap.GetFiltered(u, v, du, dv, &pixel), 1);
  return pixel;
}

TEST(NearestTest, ReadsThePixelUnderTheCoordinates) {
  constexpr int kW = 8;
  constexpr int kH = 4;
  TempDir dir;
  Loaded loaded = LoadPattern(dir, kW, kH, Coordinates);
  ASSERT_NE(loaded.bitmap, nullptr);
  ASSERT_EQ(loaded.bitmap->SetFilter(kBitmapFilterNone), 1);
  struct Case {
    float u, v;
    int x, y;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0, 0},     {0.5f / kW, 0.5f / kH, 0, 0},
      {0.999f, 0.999f, 7, 3}, {3.5f / kW, 2.5f / kH, 3, 2},
      {0.125f, 0.25f, 1, 1},  {1.0f, 1.0f, 0, 3},  // u 1 is u 0
      {1.25f, 0.5f, 2, 2},    {-0.25f, 0.5f, 6, 2},
      {-1e-9f, 0.1f, 0, 0},   {7.0f + 5.5f / kW, 0.5f, 5, 2},
      {0.3f, 1.5f, 2, 3},     {0.3f, -3.0f, 2, 0},
      {kNaN, kNaN, 0, 0},     {kInf, 0.5f, 0, 2},
      {-kInf, kInf, 0, 3},    {0.4f, -kInf, 3, 0},
      {1e30f, 0.6f, 0, 2},    {-kMax, kMax, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
    for (float d : {0.0f, 0.5f, kNaN, kInf}) {  // the box size does not matter here
      EXPECT_EQ(Filtered(*loaded.bitmap, c.u, c.v, d, d), PixelAt(*loaded.bitmap, c.x, c.y));
    }
  }
}

// Averages of one colour are that colour, whatever the box and wherever it lies.
TEST(ConstantImageTest, EveryFilterAnswersTheConstant) {
  const BMM_Color_64 kValue{12345, 65535, 0, 40000};
  TempDir dir;
  Loaded loaded = LoadPattern(dir, 13, 9, [&](int, int) {
    return ChannelValues{kValue.r, kValue.g, kValue.b, kValue.a};
  });
  ASSERT_NE(loaded.bitmap, nullptr);
  const float values[] = {0.0f, 0.37f, 1.0f, -2.6f, 1e-3f, 40.0f, kNaN, kInf, -kInf, kMax, kTiny};
  for (int filter : kFilters) {
    loaded.bitmap->SetFilter(filter);
    for (float u : values) {
      for (float d : values) {
        SCOPED_TRACE(testing::Message() << "filter " << filter << " u " << u << " d " << d);
        ASSERT_EQ(Filtered(*loaded.bitmap, u, 1.0f - u, d, d * 0.5f), kValue);
      }
    }
  }
}

// Box averages over pixel-aligned boxes of a gradient: the mean column and row.
TEST(SummedAreaTest, AveragesTheBoxOnAGradient) {
  constexpr int kW = 16;
  constexpr int kH = 8;
  TempDir dir;
  Loaded loaded = LoadPattern(dir, kW, kH, Coordinates);
  ASSERT_NE(loaded.bitmap, nullptr);
  loaded.bitmap->SetFilter(kBitmapFilterSummedArea);
  struct Case {
    const char* name;
    float u, v, du, dv;
    uint16_t red, green;
  };
  const Case cases[] = {
      // Columns 6 to 9, rows 2 to 5.
      {"centre", 8.0f / kW, 4.0f / kH, 4.0f / kW, 4.0f / kH, 750, 3500},
      {"one pixel", 3.5f / kW, 1.5f / kH, 0.0f, 0.0f, 300, 1000},
      // Columns 14, 15, 0, 1: the box wraps around the left edge.
      {"wraps left", 0.0f, 4.0f / kH, 4.0f / kW, 2.0f / kH, 750, 3500},
      // Columns 15, 0: across the right edge.
      {"wraps right", 1.0f, 0.5f, 2.0f / kW, 2.0f / kH, 750, 3500},
      // Rows 0 and 1 only: the box is cut at the top.
      {"cut at the top", 0.5f, 0.0f, 2.0f / kW, 4.0f / kH, 750, 500},
      // Rows 6 and 7: cut at the bottom, v clamped first.
      {"cut at the bottom", 0.5f, 3.0f, 2.0f / kW, 4.0f / kH, 750, 6500},
      {"whole image", 0.5f, 0.5f, 1.0f, 1.0f, 750, 3500},
      {"larger than the image", 0.2f, 0.5f, 7.0f, kInf, 750, 3500},
      // Negative sizes are sizes.
      {"negative size", 8.0f / kW, 4.0f / kH, -4.0f / kW, -4.0f / kH, 750, 3500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BMM_Color_64 p = Filtered(*loaded.bitmap, c.u, c.v, c.du, c.dv);
    EXPECT_EQ(p.r, c.red);
    EXPECT_EQ(p.g, c.green);
    EXPECT_EQ(p.b, 7);
    EXPECT_EQ(p.a, 65535);
  }
}

// Boxes of far more than 65536 pixels near the largest values: sums beyond 32 bits must stay
// exact.
TEST(SummedAreaTest, LargeBoxesOfLargeValuesAreExact) {
  constexpr int kW = 512;
  constexpr int kH = 384;
  auto pixel = [](int x, int y) {
    auto value = [&](int k) { return static_cast<uint16_t>(65535 - ((x * k + y * (k + 3)) % 97)); };
    return ChannelValues{value(1), value(5), value(11), value(17)};
  };
  TempDir dir;
  Loaded loaded = LoadPattern(dir, kW, kH, pixel);
  ASSERT_NE(loaded.bitmap, nullptr);
  loaded.bitmap->SetFilter(kBitmapFilterSummedArea);
  struct Box {
    int x0, x1, y0, y1;
  };
  const Box boxes[] = {{0, kW, 0, kH},     {3, 509, 1, 383},  {100, 400, 127, 128},
                       {0, 256, 0, 300},   {17, 18, 0, kH},   {256, 512, 129, 383},
                       {5, 505, 255, 257}, {1, 511, 128, 256}};
  for (const Box& box : boxes) {
    SCOPED_TRACE(testing::Message()
                 << box.x0 << ".." << box.x1 << " x " << box.y0 << ".." << box.y1);
    uint64_t sums[4] = {};
    for (int y = box.y0; y < box.y1; ++y) {
      for (int x = box.x0; x < box.x1; ++x) {
        ChannelValues p = pixel(x, y);
        for (int c = 0; c < 4; ++c) sums[c] += p[static_cast<size_t>(c)];
      }
    }
    uint64_t count =
        static_cast<uint64_t>(box.x1 - box.x0) * static_cast<uint64_t>(box.y1 - box.y0);
    auto mean = [&](int c) { return static_cast<uint16_t>((sums[c] + count / 2) / count); };
    float u = static_cast<float>(box.x0 + box.x1) / (2.0f * kW);
    float v = static_cast<float>(box.y0 + box.y1) / (2.0f * kH);
    float du = static_cast<float>(box.x1 - box.x0) / kW;
    float dv = static_cast<float>(box.y1 - box.y0) / kH;
    EXPECT_EQ(Filtered(*loaded.bitmap, u, v, du, dv),
              (BMM_Color_64{mean(0), mean(1), mean(2), mean(3)}));
  }
}

// A footprint under a pixel reads level 0 between pixel centres; wide footprints read the
// averaged levels.
TEST(PyramidTest, ReadsPixelsAtLevelZeroAndAveragesAbove) {
  constexpr int kW = 8;
  constexpr int kH = 8;
  TempDir dir;
  // A checkerboard of 0 and 65532 pixels, whose 2 x 2 average is 32766 at every level above 0.
  Loaded loaded = LoadPattern(dir, kW, kH, [](int x, int y) {
    uint16_t v = (x + y) % 2 == 0 ? 65532 : 0;
    return ChannelValues{v, static_cast<uint16_t>(65532 - v), 1000, 65535};
  });
  ASSERT_NE(loaded.bitmap, nullptr);
  loaded.bitmap->SetFilter(kBitmapFilterPyramidal);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      float u = (static_cast<float>(x) + 0.5f) / kW;
      float v = (static_cast<float>(y) + 0.5f) / kH;
      ASSERT_EQ(Filtered(*loaded.bitmap, u, v, 0.0f, 0.0f), PixelAt(*loaded.bitmap, x, y));
    }
  }
  // Halfway between two pixel centres on level 0: their mean.
  EXPECT_EQ(Filtered(*loaded.bitmap, 1.0f / kW, 0.5f / kH, 0.0f, 0.0f).r, 32766);
  // A footprint of 2, 4, 8 or more pixels lies on the averaged levels.
  for (float footprint : {2.0f, 3.0f, 4.0f, 8.0f, 100.0f, kInf}) {
    SCOPED_TRACE(footprint);
    BMM_Color_64 p = Filtered(*loaded.bitmap, 0.3f, 0.6f, footprint / kW, 0.0f);
    EXPECT_EQ(p, (BMM_Color_64{32766, 32766, 1000, 65535}));
  }
  // Between level 0 and level 1 the lookup blends: at a pixel centre, between the pixel and
  // the average.
  BMM_Color_64 blended = Filtered(*loaded.bitmap, 0.5f / kW, 0.5f / kH, std::sqrt(2.0f) / kW, 0.0f);
  EXPECT_GT(blended.r, 32766);
  EXPECT_LT(blended.r, 65532);
}

// u wraps and v is clamped in the pyramid too: the lookups left of 0 blend with the last column,
// those above the top read the top row.
TEST(PyramidTest, WrapsUAndClampsV) {
  constexpr int kW = 4;
  constexpr int kH = 4;
  TempDir dir;
  Loaded loaded = LoadPattern(dir, kW, kH, Coordinates);
  ASSERT_NE(loaded.bitmap, nullptr);
  loaded.bitmap->SetFilter(kBitmapFilterPyramidal);
  // On the left edge, halfway between column 3 (300) and column 0 (0).
  EXPECT_EQ(Filtered(*loaded.bitmap, 0.0f, 0.5f / kH, 0.0f, 0.0f).r, 150);
  EXPECT_EQ(Filtered(*loaded.bitmap, 1.0f, 0.5f / kH, 0.0f, 0.0f).r, 150);
  EXPECT_EQ(Filtered(*loaded.bitmap, 2.0f + 1.5f / kW, 0.5f / kH, 0.0f, 0.0f).r, 100);
  // Above the top and below the bottom: the edge rows.
  EXPECT_EQ(Filtered(*loaded.bitmap, 1.5f / kW, -0.5f, 0.0f, 0.0f).g, 0);
  EXPECT_EQ(Filtered(*loaded.bitmap, 1.5f / kW, 1.0f, 0.0f, 0.0f).g, 3000);
  EXPECT_EQ(Filtered(*loaded.bitmap, 1.5f / kW, 7.0f, 0.0f, 0.0f).g, 3000);
}

// Every float, for every filter, gives a defined result: the same as its stated stand-in
// (NaN u or v as 0, infinite u as 0, infinite v clamped, NaN sizes as 0, infinite sizes as
// the whole image).
TEST(OddFloatTest, EveryFilterGivesTheStandInsResult) {
  TempDir dir;
  Loaded loaded = LoadPattern(dir, 6, 5, Coordinates);
  ASSERT_NE(loaded.bitmap, nullptr);
  struct Case {
    float u, v, du, dv;
    float standInU, standInV, standInDu, standInDv;
  };
  const Case cases[] = {
      {kNaN, 0.5f, 0.1f, 0.1f, 0.0f, 0.5f, 0.1f, 0.1f},
      {0.5f, kNaN, 0.1f, 0.1f, 0.5f, 0.0f, 0.1f, 0.1f},
      {kInf, 0.5f, 0.1f, 0.1f, 0.0f, 0.5f, 0.1f, 0.1f},
      {-kInf, 0.5f, 0.1f, 0.1f, 0.0f, 0.5f, 0.1f, 0.1f},
      {0.5f, kInf, 0.1f, 0.1f, 0.5f, 1.0f, 0.1f, 0.1f},
      {0.5f, -kInf, 0.1f, 0.1f, 0.5f, 0.0f, 0.1f, 0.1f},
      {0.5f, 0.5f, kNaN, kNaN, 0.5f, 0.5f, 0.0f, 0.0f},
      {0.5f, 0.5f, kInf, kInf, 0.5f, 0.5f, 1.0f, 1.0f},
      {0.5f, 0.5f, kMax, -kMax, 0.5f, 0.5f, 1.0f, 1.0f},
      {0.5f, 0.5f, kTiny, kTiny, 0.5f, 0.5f, 0.0f, 0.0f},
      {kMax, -kMax, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (int filter : kFilters) {
    loaded.bitmap->SetFilter(filter);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "filter " << filter << " u " << c.u << " v " << c.v
                                      << " du " << c.du << " dv " << c.dv);
      EXPECT_EQ(Filtered(*loaded.bitmap, c.u, c.v, c.du, c.dv),
                Filtered(*loaded.bitmap, c.standInU, c.standInV, c.standInDu, c.standInDv));
    }
  }
}

// The tables are rebuilt for the pixels the next lookup sees: after PutPixels, after a frame
// move, and after a change of filter.
TEST(LazyRebuildTest, LookupsSeeThePixelsWrittenSince) {
  TempDir dir;
  testing_support::WriteSolidImage(dir.Path() / "a.png", {6, 4, 4, 16}, {100, 200, 300, 400});
  testing_support::WriteSolidImage(dir.Path() / "b.png", {6, 4, 4, 16}, {900, 800, 700, 600});
  std::string list = testing_support::WriteTextLines(dir.Path() / "l.ifl", {"a.png", "b.png"});
  const BMM_Color_64 a{100, 200, 300, 400};
  const BMM_Color_64 b{900, 800, 700, 600};
  const BMM_Color_64 written{5, 6, 7, 8};
  for (int filter : {kBitmapFilterPyramidal, kBitmapFilterSummedArea}) {
    SCOPED_TRACE(filter);
    Loaded loaded = Load(list);
    ASSERT_NE(loaded.bitmap, nullptr);
    loaded.bitmap->SetFilter(filter);
    EXPECT_EQ(Filtered(*loaded.bitmap, 0.5f, 0.5f, 1.0f, 1.0f), a);
    std::vector<BMM_Color_64> row(6, written);
    for (int y = 0; y < 4; ++y) ASSERT_EQ(loaded.bitmap->PutPixels(0, y, 6, row.data()), 1);
    EXPECT_EQ(Filtered(*loaded.bitmap, 0.5f, 0.5f, 1.0f, 1.0f), written);
    ASSERT_EQ(GoTo(loaded, 1), kBmmOk);
    EXPECT_EQ(Filtered(*loaded.bitmap, 0.5f, 0.5f, 1.0f, 1.0f), b);
    // One pixel changed: the whole-image average moves by its share (the summed-area table's
    // exactly, the pyramid's, whose odd-sized levels repeat edge pixels, nearly).
    BMM_Color_64 one{900 + 24 * 10, 800, 700, 600};
    ASSERT_EQ(loaded.bitmap->PutPixels(2, 3, 1, &one), 1);
    BMM_Color_64 moved = Filtered(*loaded.bitmap, 0.5f, 0.5f, 1.0f, 1.0f);
    EXPECT_NEAR(moved.r, 910, filter == kBitmapFilterSummedArea ? 0 : 5);
    EXPECT_EQ(moved.g, 800);
    // Switching filters away and back rebuilds from the current pixels as well.
    loaded.bitmap->SetFilter(kBitmapFilterNone);
    ASSERT_EQ(GoTo(loaded, 0), kBmmOk);
    loaded.bitmap->SetFilter(filter);
    EXPECT_EQ(Filtered(*loaded.bitmap, 0.5f, 0.5f, 1.0f, 1.0f), a);
  }
}

TEST(SetFilterTest, UnknownCodesMeanNoFiltering) {
  TempDir dir;
  Loaded loaded = LoadPattern(dir, 4, 4, Coordinates);
  ASSERT_NE(loaded.bitmap, nullptr);
  for (int code : {1, 4, -1, 1000}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(loaded.bitmap->SetFilter(code), 1);
    // A whole-image box under no filtering is still the pixel under (u, v).
    EXPECT_EQ(Filtered(*loaded.bitmap, 0.6f, 0.3f, 1.0f, 1.0f), PixelAt(*loaded.bitmap, 2, 1));
  }
}

}  // namespace
}  // namespace bmm_tests
