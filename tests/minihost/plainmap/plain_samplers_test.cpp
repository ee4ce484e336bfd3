/*
 * Checks which pixel the plain samplers read for a texture coordinate and how they turn it into
 * colour, mono and alpha values. The fixture writes a small 16-bit PNG, loads it through
 * TheManager and hands the bitmap to the read functions or to a sampler. Since red and green
 * encode column and row, a wrong lookup shows up as a wrong number.
 */
#include "minihost/plainmap/plain_samplers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "host/bitmap.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"

namespace minihost {
namespace {

using testing_support::ChannelValues;
using testing_support::ImageShape;
using testing_support::TempDir;

// A Bitmap is released through its own DeleteThis, so the unique_ptr must not fall back on plain
// delete.
struct BitmapDeleter {
  void operator()(Bitmap* b) const { b->DeleteThis(); }
};
using BitmapPtr = std::unique_ptr<Bitmap, BitmapDeleter>;

constexpr int kWidth = 8;
constexpr int kHeight = 6;

// Every pixel of the fixture tells where it is: red = column, green = row (16-bit).
ChannelValues PixelAt(int x, int y) {
  // Column 4 of row 2 holds red 1004 and green 2002; blue and alpha are the same everywhere.
  return {static_cast<uint16_t>(1000 + x), static_cast<uint16_t>(2000 + y), 3000, 40000};
}

class PlainSamplersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string file = testing_support::WriteImage(folder.Path() / "grid.png",
                                                   ImageShape{kWidth, kHeight, 4, 16}, PixelAt);
    BitmapInfo info;
    info.SetName(file.c_str());
    BitmapStatus status = kBmmOk;
    bitmap.reset(TheManager->Load(&info, &status));
    // A fatal failure in SetUp keeps the test body from running with a null bitmap.
    ASSERT_NE(bitmap, nullptr) << TheManager->LastError();
  }

  // Members are destroyed in reverse order, so the bitmap is released before the folder that holds
  // its file.
  TempDir folder;
  BitmapPtr bitmap;
  ShadingContext sc;
};

TEST_F(PlainSamplersTest, ColumnsFromTheLeftAndRowsFromTheBottom) {
  struct Case {
    float u, v;
    int x, y;
  };
  // Rows count from the top but v rises from the bottom: v = 0.5 gives cell 3 of 6, which is row 5
  // - 3 = 2. For -1e-30, adding 1 rounds to exactly 1.0f, which would give column 8 without a
  // limit.
  const Case cases[] = {
      {0.0f, 0.0f, 0, kHeight - 1},
      {0.5f / kWidth, 0.999f, 0, 0},
      {0.5f, 0.5f, 4, 2},
      {-0.25f, 0.0f, 6, kHeight - 1},   // wraps to 0.75
      {1.0f, -1.0f, 0, kHeight - 1},    // whole numbers read the first column, the bottom row
      {2.0f, 3.0f, 0, kHeight - 1},
      {-1e-30f, -1e-30f, kWidth - 1, 0},  // wraps to just below 1: the last cell, not past it
  };
  for (const Case& k : cases) {
    BMM_Color_64 p = ReadPlainPixel(bitmap.get(), k.u, k.v);
    EXPECT_EQ(p.r, 1000 + k.x) << k.u << ", " << k.v;
    EXPECT_EQ(p.g, 2000 + k.y) << k.u << ", " << k.v;
  }
}

TEST_F(PlainSamplersTest, CoordinatesThatAreNotNumbersReadTheFirstCell) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // NaN and the infinities have no fractional part to wrap, so they count as coordinate 0: first
  // column, bottom row.
  for (float c : {nan, inf, -inf}) {
    BMM_Color_64 p = ReadPlainPixel(bitmap.get(), c, c);
    EXPECT_EQ(p.r, 1000);
    EXPECT_EQ(p.g, 2000 + kHeight - 1);
  }
}

TEST_F(PlainSamplersTest, ColourLookupsFollowTheAlphaSource) {
  PlainColorSampler sampler;
  sampler.SetBitmap(bitmap.get());
  // A power of two scales 16-bit values without rounding, which lets the checks below compare
  // floats exactly.
  const float scale = 1.0f / 65536.0f;
  RgbaColor c = sampler.ColorAt(sc, 0.5f, 0.5f);
  EXPECT_EQ(c.r, 1004 * scale);
  EXPECT_EQ(c.g, 2002 * scale);
  EXPECT_EQ(c.b, 3000 * scale);
  EXPECT_EQ(c.a, 40000 * scale);
  // The intensity is an integer mean, (1004 + 2002 + 3000) / 3 = 2002.
  sampler.SetAlphaSource(kPlainAlphaRgbIntensity);
  EXPECT_EQ(sampler.ColorAt(sc, 0.5f, 0.5f).a,
            static_cast<float>((1004 + 2002 + 3000) / 3) * scale);
  // Without an alpha source the pixel counts as opaque at 65535, which scales to just under 1.
  sampler.SetAlphaSource(kPlainAlphaNone);
  EXPECT_EQ(sampler.ColorAt(sc, 0.5f, 0.5f).a, 65535 * scale);
  EXPECT_EQ(sampler.MonoAt(sc, 0.5f, 0.5f), (c.r + c.g + c.b) * 0.33333334f);
}

TEST_F(PlainSamplersTest, TheAlphaSamplerReadsTheImagesAlpha) {
  PlainAlphaSampler sampler;
  sampler.SetBitmap(bitmap.get());
  EXPECT_EQ(sampler.MonoAt(sc, 0.1f, 0.1f), 40000 / 65536.0f);
  EXPECT_EQ(sampler.ColorAt(sc, 0.1f, 0.1f), RgbaColor{});
  EXPECT_EQ(sampler.FilteredColorAt(sc, 0.1f, 0.1f, 0.1f, 0.1f), RgbaColor{});
}

TEST_F(PlainSamplersTest, FilteredLookupsWithoutFilteringReadTheNearestPixelOfTheWholeFrame) {
  bitmap->SetFilter(kBitmapFilterNone);
  PlainColorSampler sampler;
  sampler.SetBitmap(bitmap.get());
  // 1.1 and -0.9 both wrap to about 0.1, so wrapping is compared as well.
  for (float v : {0.1f, 0.55f, 0.9f, 1.1f, -0.9f}) {  // none at a cell boundary
    RgbaColor filtered = sampler.FilteredColorAt(sc, 0.3f, v, 0.0f, 0.0f);
    RgbaColor plain = sampler.ColorAt(sc, 0.3f, v);
    EXPECT_EQ(filtered, plain) << v;
  }
}

TEST(PlainSamplers, NoBitmapReadsAZeroPixel) {
  EXPECT_EQ(ReadPlainPixel(nullptr, 0.5f, 0.5f), BMM_Color_64{});
  EXPECT_EQ(ReadPlainFiltered(nullptr, 0.5f, 0.5f, 0.1f, 0.1f), BMM_Color_64{});
}

}  // namespace
}  // namespace minihost
