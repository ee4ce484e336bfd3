// The field samplers: which pixel of which band a lookup reads, and what it makes of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/texture_probe.h"
#include "tests/texture/bitmap_fixtures.h"
#include "tests/texture/double_formula_cell.h"
#include "tests/texture/storageless_bitmap.h"
#include "tests/texture/texture_fixtures.h"

namespace texture_tests {
namespace {

// Checks which pixel the colour and alpha samplers read for a u, v pair, and how that pixel
// becomes a colour or a single value. The images carry their own coordinates, column in red and
// row in green (or row in the alpha), so the answer of a lookup names the cell it came from. The
// band of rows depends on the global CurrentFieldParity combined with the sampler's field order,
// so tests that depend on the band set the parity before looking up. The fixture's bitmaps are
// shared by its tests, and a test that changes their filter puts it back. The later tests load
// images of their own, and one of them compares the samplers with DoubleFormulaCell over many
// coordinates and sizes.
constexpr float kScale = 1.0f / 65536.0f;
// 65535 * 2^-16 = 0.9999847412109375: a full channel is just below 1.
constexpr float kFull = 65535 * kScale;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A 720 x 480 coordinate image (unseparated: the sampler's arithmetic alone is under test), so
// each lookup tells the column and row it read.
class FieldSamplersTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the two images are written and loaded a single time.
  // release() takes them out of their smart pointers, and TearDownTestSuite must give them back.
  static void SetUpTestSuite() {
    testing_support::LinkedKestrumModule();
    dir = new testing_support::TempDir();
    bitmap = LoadBitmap(WriteCoordinateImage(*dir, "coordinates.tif", 720, 480, 77)).release();
    alphaRows = LoadBitmap(WriteAlphaRowImage(*dir, "alpha.tif", 720, 480)).release();
  }
  // Wrapping a raw pointer in a BitmapPtr hands ownership back, and reset() then disposes of it.
  // The bitmaps go before the directory that holds their files.
  static void TearDownTestSuite() {
    BitmapPtr(bitmap).reset();
    BitmapPtr(alphaRows).reset();
    delete dir;
    bitmap = nullptr;
    alphaRows = nullptr;
    dir = nullptr;
  }
  void SetUp() override {
    // A load that failed in SetUpTestSuite shows up here. A fatal failure in SetUp makes the
    // framework skip the test body, so no test runs on a null bitmap.
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(alphaRows, nullptr);
    // The samplers are members of the fixture, which is built anew for each test, so a field order
    // or alpha source set by one test does not reach the next.
    color.SetBitmap(bitmap);
    alpha.SetBitmap(alphaRows);
  }
  // The parity is a global that outlives the fixture, so it is put back to 0 for whatever runs
  // next.
  void TearDown() override { CurrentFieldParity = 0; }

  struct Cell {
    int column;
    int row;
    bool operator==(const Cell&) const = default;
  };
  // The cell a plain lookup read, recovered from the colour it answered.
  Cell PlainCell(float u, float v) {
    const RgbaColor c = color.ColorAt(sc, u, v);
    // A channel of value n is answered as n * 2^-16, so dividing by kScale gives n back: a green
    // of 239/65536 gives row 239. This only names a cell while the sampler is on the coordinate
    // image.
    return {static_cast<int>(std::lround(c.r / kScale)), static_cast<int>(std::lround(c.g / kScale))};
  }
  // The green channel is a row number only when a single pixel is read. A filter that blends rows
  // would give a mean, so callers that need a definite row set kBitmapFilterNone first.
  int FilteredRow(float u, float v) {
    const RgbaColor c = color.FilteredColorAt(sc, u, v, 0.0f, 0.0f);
    return static_cast<int>(std::lround(c.g / kScale));
  }

  static testing_support::TempDir* dir;
  static Bitmap* bitmap;     // the coordinate image
  static Bitmap* alphaRows;  // black, the row in the alpha
  ShadingContext sc;
  FieldColorSampler color;
  FieldAlphaSampler alpha;
};

testing_support::TempDir* FieldSamplersTest::dir = nullptr;
Bitmap* FieldSamplersTest::bitmap = nullptr;
Bitmap* FieldSamplersTest::alphaRows = nullptr;

// With 240 rows to a band, u = 0.25 gives column 0.25 * 720 = 180. Rows count upward from the
// band's bottom: v = 0 gives 240 - 0 - 1 = 239, and v = 0.999 gives cell 239 and so row 0. Parity
// 1 adds 240 to both.
TEST_F(FieldSamplersTest, ColumnsAndRowsOfBothBands) {
  CurrentFieldParity = 0;
  EXPECT_EQ(PlainCell(0.25f, 0.0f), (Cell{180, 239}));
  EXPECT_EQ(PlainCell(0.25f, 0.999f), (Cell{180, 0}));
  EXPECT_EQ(PlainCell(0.0f, 0.5f), (Cell{0, 119}));
  EXPECT_EQ(PlainCell(0.9999f, 0.5f), (Cell{719, 119}));
  CurrentFieldParity = 1;
  EXPECT_EQ(PlainCell(0.25f, 0.0f), (Cell{180, 479}));
  EXPECT_EQ(PlainCell(0.25f, 0.999f), (Cell{180, 240}));
}

// The odd order flips the band that a parity selects: parity 0 now reads rows 240 to 479 and
// parity 1 rows 0 to 239. Column and position within the band stay as they were.
TEST_F(FieldSamplersTest, OddFieldOrderSwapsTheBands) {
  color.SetFieldOrder(kFieldOrderOdd);
  CurrentFieldParity = 0;
  EXPECT_EQ(PlainCell(0.25f, 0.0f), (Cell{180, 479}));
  EXPECT_EQ(PlainCell(0.25f, 0.999f), (Cell{180, 240}));
  CurrentFieldParity = 1;
  EXPECT_EQ(PlainCell(0.25f, 0.0f), (Cell{180, 239}));
  EXPECT_EQ(PlainCell(0.25f, 0.999f), (Cell{180, 0}));
}

TEST_F(FieldSamplersTest, CoordinatesWrap) {
  CurrentFieldParity = 0;
  // -0.25 lies 0.75 above its floor of -1, and 0.75 * 720 = 540.
  EXPECT_EQ(PlainCell(-0.25f, 0.5f).column, 540);
  for (float u : {-1.0f, 1.0f, 2.0f}) EXPECT_EQ(PlainCell(u, 0.5f).column, 0) << u;
  EXPECT_EQ(PlainCell(0.5f, -1.0f).row, 239);
  EXPECT_EQ(PlainCell(0.5f, 1.0f).row, 239);
  // 2.5 and -0.75 are exact in a float, so their fractions equal those of 0.5 and 0.25 with no
  // rounding and the rows must match exactly.
  EXPECT_EQ(PlainCell(0.5f, 2.5f).row, PlainCell(0.5f, 0.5f).row);
  EXPECT_EQ(PlainCell(0.5f, -0.75f).row, PlainCell(0.5f, 0.25f).row);
}

TEST_F(FieldSamplersTest, CoordinatesAtTheEdgesAndNonFiniteStayInTheBand) {
  for (int parity : {0, 1}) {
    CurrentFieldParity = parity;
    // The first row of the band for this parity under the default field order: 0 or 240.
    const int top = parity * 240;
    const int bottom = top + 239;
    // A tiny negative coordinate wraps to a fraction that rounds to 1: the last column, the
    // band's top row, never one past them.
    EXPECT_EQ(PlainCell(-1e-20f, -1e-20f), (Cell{719, top})) << parity;
    // In double precision the fraction is 0.999999999, and 719.99999928 truncates to 719. In float
    // the same fraction rounds to 1, so float arithmetic needs the clamp to land on the same
    // column.
    EXPECT_EQ(PlainCell(-1e-9f, 0.5f).column, 719);
    // NaN and infinities read column 0 and the band's bottom row.
    for (float bad : {kNaN, kInf, -kInf}) {
      // Infinity minus its floor is NaN, so infinities take the same path as NaN: cell 0, which is
      // the leftmost column but, with rows counted upward, the bottom row.
      EXPECT_EQ(PlainCell(bad, 0.5f).column, 0) << bad;
      EXPECT_EQ(PlainCell(0.5f, bad).row, bottom) << bad;
      EXPECT_EQ(PlainCell(bad, bad), (Cell{0, bottom})) << bad;
    }
    // Huge coordinates have no fraction left in a float.
    EXPECT_EQ(PlainCell(3.0e38f, -3.0e38f), (Cell{0, bottom}));
  }
}

TEST_F(FieldSamplersTest, PixelBecomesColorWithTheAlphaSource) {
  CurrentFieldParity = 0;
  // Pixel (180, 239, 77, 65535).
  const RgbaColor image = color.ColorAt(sc, 0.25f, 0.0f);
  // Exact comparison works because a 16-bit integer times a power of two has no rounding error in
  // a float.
  EXPECT_EQ(image, (RgbaColor{180 * kScale, 239 * kScale, 77 * kScale, kFull}));
  color.SetAlphaSource(kAlphaSourceRgbIntensity);
  // The intensity is an integer mean taken before scaling: 496 / 3 gives 165, not 165.33.
  EXPECT_EQ(color.ColorAt(sc, 0.25f, 0.0f).a, static_cast<float>((180 + 239 + 77) / 3) * kScale);

  // Pixel (0, 0, 0, 65535 - 239) of the alpha image.
  color.SetBitmap(alphaRows);
  // The intensity source is still set here, and the mean of a black pixel is 0 whatever its alpha
  // holds.
  EXPECT_EQ(color.ColorAt(sc, 0.25f, 0.0f).a, 0.0f);
  color.SetAlphaSource(kAlphaSourceImage);
  EXPECT_EQ(color.ColorAt(sc, 0.25f, 0.0f), (RgbaColor{0, 0, 0, (65535 - 239) * kScale}));
  color.SetAlphaSource(kAlphaSourceNone);
  EXPECT_EQ(color.ColorAt(sc, 0.25f, 0.0f).a, kFull);
  color.SetAlphaSource(1);  // never offered: keeps the image's alpha
  EXPECT_EQ(color.ColorAt(sc, 0.25f, 0.0f).a, (65535 - 239) * kScale);
}

TEST_F(FieldSamplersTest, MonoIsTheMeanOfTheChannelsAndIgnoresTheAlphaSource) {
  CurrentFieldParity = 0;
  // Unlike the intensity alpha, this mean keeps its fraction, about 165.33 * kScale. The sum and
  // the multiplication follow the order the sampler is held to, because a different order or a
  // division by 3 could differ in the last bit.
  const float expected = (180 * kScale + 239 * kScale + 77 * kScale) * 0.33333334f;
  for (int32_t source : {kAlphaSourceImage, kAlphaSourceRgbIntensity, kAlphaSourceNone}) {
    color.SetAlphaSource(source);
    EXPECT_EQ(color.MonoAt(sc, 0.25f, 0.0f), expected) << source;
  }
}

TEST_F(FieldSamplersTest, AlphaSamplerReadsTheImagesAlpha) {
  CurrentFieldParity = 1;
  // The alpha image stores 65535 - row, so parity 1 at v = 0 shows row 479. The odd order then
  // moves the same lookup to row 239.
  EXPECT_EQ(alpha.MonoAt(sc, 0.25f, 0.0f), (65535 - 479) * kScale);
  alpha.SetFieldOrder(kFieldOrderOdd);
  EXPECT_EQ(alpha.MonoAt(sc, 0.25f, 0.0f), (65535 - 239) * kScale);
  // This sampler supplies a single value only; its colour lookups answer zero even with a bitmap
  // set.
  EXPECT_EQ(alpha.ColorAt(sc, 0.25f, 0.0f), (RgbaColor{0, 0, 0, 0}));
  EXPECT_EQ(alpha.FilteredColorAt(sc, 0.25f, 0.0f, 0.1f, 0.1f), (RgbaColor{0, 0, 0, 0}));
}

TEST_F(FieldSamplersTest, FilteredLookupsReadTheirOwnBandWhateverV) {
  bitmap->SetFilter(kBitmapFilterNone);  // nearest pixel: the row read is visible
  const float vs[] = {0.01f, 0.2f, 0.5f, 0.77f, 0.98f, 1.3f, 2.6f, -0.3f, -1.6f, 5.02f};
  for (int parity : {0, 1}) {
    CurrentFieldParity = parity;
    for (float v : vs) {
      const int row = FilteredRow(0.5f, v);
      // Staying within 240 rows of the band's top shows that neither a v outside 0 to 1 nor one
      // near the band's edge leads into the other field.
      EXPECT_GE(row, parity * 240) << "parity " << parity << " v " << v;
      EXPECT_LT(row, parity * 240 + 240) << "parity " << parity << " v " << v;
    }
    // A whole tile up or down reads the same row.
    EXPECT_EQ(FilteredRow(0.5f, 1.25f), FilteredRow(0.5f, 0.25f));
    EXPECT_EQ(FilteredRow(0.5f, -0.75f), FilteredRow(0.5f, 0.25f));
    // v from 0 to 1 runs from the band's bottom up to its top.
    EXPECT_GT(FilteredRow(0.5f, 0.1f), FilteredRow(0.5f, 0.9f));
  }
  color.SetFieldOrder(kFieldOrderOdd);
  CurrentFieldParity = 0;
  // The odd order sends parity 0 to the lower band for filtered lookups as well.
  EXPECT_GE(FilteredRow(0.5f, 0.5f), 240);
  // The bitmap outlives this test, so its filter goes back to the one later tests start from. The
  // checks above are non-fatal, so this line is reached even when one fails.
  bitmap->SetFilter(kBitmapFilterPyramidal);
}

TEST_F(FieldSamplersTest, FilteredLookupsWithAnyArgumentsAnswer) {
  const float values[] = {0.0f, 0.5f, -7.25f, 1e30f, -1e30f, kNaN, kInf, -kInf};
  for (int code : {kBitmapFilterPyramidal, kBitmapFilterSummedArea, kBitmapFilterNone}) {
    bitmap->SetFilter(code);
    alphaRows->SetFilter(code);
    for (float a : values) {
      for (float b : values) {
        // The same values serve as coordinates and as filter sizes, so NaN and infinity reach
        // both. Comparisons with NaN are false, so the range checks below also reject a NaN
        // answer.
        const RgbaColor c = color.FilteredColorAt(sc, a, b, a, b);
        const float m = alpha.FilteredMonoAt(sc, b, a, b, a);
        EXPECT_TRUE(c.r >= 0.0f && c.r < 1.0f) << code << " " << a << " " << b;
        EXPECT_TRUE(m >= 0.0f && m < 1.0f) << code << " " << a << " " << b;
      }
    }
  }
  bitmap->SetFilter(kBitmapFilterPyramidal);
  alphaRows->SetFilter(kBitmapFilterPyramidal);
}

TEST_F(FieldSamplersTest, FilteredMonoUsesTheFilteredPixel) {
  bitmap->SetFilter(kBitmapFilterNone);
  CurrentFieldParity = 0;
  const RgbaColor c = color.FilteredColorAt(sc, 0.3f, 0.6f, 0.0f, 0.0f);
  EXPECT_EQ(color.FilteredMonoAt(sc, 0.3f, 0.6f, 0.0f, 0.0f), (c.r + c.g + c.b) * 0.33333334f);
  // Both images have the same size, so the row read from the coordinate image predicts the alpha
  // that the other sampler must find at the same u and v.
  const int row = static_cast<int>(std::lround(c.g / kScale));
  alphaRows->SetFilter(kBitmapFilterNone);
  EXPECT_EQ(alpha.FilteredMonoAt(sc, 0.3f, 0.6f, 0.0f, 0.0f), (65535 - row) * kScale);
  bitmap->SetFilter(kBitmapFilterPyramidal);
  alphaRows->SetFilter(kBitmapFilterPyramidal);
}

// Every lookup of both samplers reads the cell that the double formula names, in the band of
// the parity and field order, for frame sizes of standard definition, 1080p and odd heights,
// at coordinates on and around cell boundaries, tiles away, tiny, huge and not finite.
TEST(FieldSamplerPixelsTest, LookupsReadTheCellsOfTheDoubleFormula) {
  testing_support::LinkedKestrumModule();
  const int sizes[][2] = {{720, 486}, {721, 487}, {1920, 1080}, {7, 5}};
  for (const auto& size : sizes) {
    const int width = size[0];
    const int half = size[1] / 2;
    testing_support::TempDir dir;
    BitmapPtr frame = LoadBitmap(WriteCoordinateImage(dir, "frame.tif", width, size[1], 5));
    ASSERT_NE(frame, nullptr);
    std::vector<float> us = {0.0f, -0.0f, 1.0f, -1.0f, 1e-30f, -1e-30f, -1e-7f, 0x1p23f, 3e38f,
                             -3e38f, kInf, -kInf, kNaN};
    std::vector<float> vs = us;
    std::mt19937 random(static_cast<uint32_t>(width * 7 + half));
    std::uniform_real_distribution<float> tiles(-3.0f, 3.0f);
    for (int i = 0; i < 2000; ++i) {
      us.push_back(tiles(random));
      vs.push_back(tiles(random));
    }
    // The floats nearest the boundaries of a spread of cells, below 0 too.
    for (int k = 0; k <= 64; ++k) {
      const float u = static_cast<float>(static_cast<double>(k * width / 64) / width);
      // The cell boundaries of both bands, which differ by a row for an odd height.
      for (int bandRows : {half, size[1] - half}) {
        const float v =
            static_cast<float>(static_cast<double>(k * bandRows / 64) / bandRows);
        for (float sign : {1.0f, -1.0f}) {
          vs.push_back(std::nextafter(sign * v, -kInf));
          vs.push_back(std::nextafter(sign * v, kInf));
        }
      }
      for (float sign : {1.0f, -1.0f}) {
        us.push_back(std::nextafter(sign * u, -kInf));
        us.push_back(std::nextafter(sign * u, kInf));
      }
    }
    ShadingContext sc;
    FieldColorSampler color;
    FieldAlphaSampler alpha;
    color.SetBitmap(frame.get());
    alpha.SetBitmap(frame.get());
    for (int32_t order : {kFieldOrderEven, kFieldOrderOdd}) {
      color.SetFieldOrder(order);
      alpha.SetFieldOrder(order);
      for (int parity : {0, 1}) {
        CurrentFieldParity = parity;
        const int band = parity ^ (order == kFieldOrderOdd ? 1 : 0);
        int misses = 0;
        for (std::size_t i = 0; i < us.size() && misses < 5; ++i) {
          const float u = us[i];
          for (float v : {vs[i], vs[(i * 7 + 3) % vs.size()]}) {
            const int column = DoubleFormulaCell(u, width);
            // The top band holds the ceil(h / 2) even rows, the bottom band the rest.
            const int top = (size[1] + 1) / 2;
            const int rows = band == 0 ? top : size[1] - top;
            const int row = band * top + rows - DoubleFormulaCell(v, rows) - 1;
            const RgbaColor expected{column * kScale, row * kScale, 5 * kScale, kFull};
            const RgbaColor read = color.ColorAt(sc, u, v);
            const float mono = color.MonoAt(sc, u, v);
            const float expectedMono = (expected.r + expected.g + expected.b) * 0.33333334f;
            if (!(read == expected) || mono != expectedMono || alpha.MonoAt(sc, u, v) != kFull) {
              ADD_FAILURE() << width << " x " << size[1] << " order " << order << " parity "
                            << parity << " u " << std::hexfloat << u << " v " << v
                            << std::defaultfloat << ": read (" << read.r / kScale << ", "
                            << read.g / kScale << "), cell (" << column << ", " << row << ")";
              ++misses;
            }
          }
        }
      }
    }
  }
}

// A frame of odd height loaded through the texture (so separated as a render separates it):
// every row of each field, looked up at the middle of its row of the band, is the source row of
// that field, plain and filtered, in both field orders. The even field has one row more.
TEST(FieldSamplerPixelsTest, OddHeightFieldsReadEverySourceRowOfTheirField) {
  for (int height : {3, 5, 7, 487}) {
    testing_support::TempDir dir;
    TexturePtr texture = NewTexture();
    texture->SetMapName(WriteCoordinateImage(dir, "odd.tif", 6, height, 3).c_str());
    ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk) << height;
    Bitmap* separated = TextureProbe::GetBitmap(*texture);
    ASSERT_NE(separated, nullptr) << height;
    separated->SetFilter(kBitmapFilterNone);  // the filtered lookup reads the nearest pixel
    ShadingContext sc;
    FieldColorSampler color;
    color.SetBitmap(separated);
    for (int32_t order : {kFieldOrderEven, kFieldOrderOdd}) {
      color.SetFieldOrder(order);
      for (int parity : {0, 1}) {
        CurrentFieldParity = parity;
        const int field = parity ^ (order == kFieldOrderOdd ? 1 : 0);  // 0 even rows, 1 odd
        std::vector<int> plain;
        std::vector<int> filtered;
        std::vector<int> source;
        for (int r = field; r < height; r += 2) source.push_back(r);
        const int rows = static_cast<int>(source.size());
        for (int k = 0; k < rows; ++k) {
          // Row k from the top of the band; v = 1 is the band's top edge.
          const float v = static_cast<float>(1.0 - (k + 0.5) / rows);
          plain.push_back(static_cast<int>(std::lround(color.ColorAt(sc, 0.5f, v).g / kScale)));
          filtered.push_back(static_cast<int>(
              std::lround(color.FilteredColorAt(sc, 0.5f, v, 0.0f, 0.0f).g / kScale)));
        }
        EXPECT_EQ(plain, source) << "height " << height << " field " << field;
        EXPECT_EQ(filtered, source) << "height " << height << " field " << field;
      }
    }
    CurrentFieldParity = 0;
  }
}

TEST(FieldSamplerPixelsTest, WhitePixelAndIntensityAlpha) {
  testing_support::TempDir dir;
  // Two rows give one row per band, so v = 0.5 reads row 0 under parity 0, and u = 0.25 and 0.75
  // pick the white and the red column.
  const std::string file = testing_support::WriteImage(
      dir.Path() / "two.tif", {2, 2, 4, 16}, [](int x, int) {
        return x == 0 ? testing_support::ChannelValues{65535, 65535, 65535, 65535}
                      : testing_support::ChannelValues{65535, 0, 0, 65535};
      });
  BitmapPtr bitmap = LoadBitmap(file);
  ASSERT_NE(bitmap, nullptr);
  ShadingContext sc;
  FieldColorSampler color;
  color.SetBitmap(bitmap.get());
  CurrentFieldParity = 0;
  EXPECT_EQ(color.ColorAt(sc, 0.25f, 0.5f),
            (RgbaColor{kFull, kFull, kFull, kFull}));
  // The rounded product of the sum and 0.33333334f must still come out as exactly kFull, not above
  // it.
  EXPECT_EQ(color.MonoAt(sc, 0.25f, 0.5f), kFull);
  color.SetAlphaSource(kAlphaSourceRgbIntensity);
  // 65535 / 3 = 21845, the integer mean of a pure red pixel.
  EXPECT_EQ(color.ColorAt(sc, 0.75f, 0.5f).a, 21845 * kScale);
  color.SetAlphaSource(kAlphaSourceNone);
  EXPECT_EQ(color.ColorAt(sc, 0.75f, 0.5f).a, kFull);
}

TEST(FieldSamplerPixelsTest, BitmapsWithoutBandRowsReadNothing) {
  testing_support::LinkedKestrumModule();
  ShadingContext sc;
  FieldColorSampler color;
  FieldAlphaSampler alpha;
  StoragelessBitmap storageless;
  testing_support::TempDir dir;
  BitmapPtr oneRow = LoadBitmap(WriteCoordinateImage(dir, "row.tif", 4, 1, 9));
  ASSERT_NE(oneRow, nullptr);
  // Three ways to have no row to read: no storage, a height of 1 whose half is 0, and no bitmap at
  // all.
  Bitmap* bitmaps[] = {&storageless, oneRow.get(), nullptr};
  for (Bitmap* b : bitmaps) {
    color.SetBitmap(b);
    alpha.SetBitmap(b);
    // The previous pass ended with kAlphaSourceNone, which would turn the expected zero alpha into
    // a full one.
    color.SetAlphaSource(kAlphaSourceImage);
    EXPECT_EQ(color.ColorAt(sc, 0.5f, 0.5f), (RgbaColor{0, 0, 0, 0}));
    EXPECT_EQ(color.MonoAt(sc, 0.5f, 0.5f), 0.0f);
    EXPECT_EQ(alpha.MonoAt(sc, 0.5f, 0.5f), 0.0f);
    // The alpha source still applies to the zero pixel.
    color.SetAlphaSource(kAlphaSourceNone);
    EXPECT_EQ(color.ColorAt(sc, 0.5f, 0.5f), (RgbaColor{0, 0, 0, kFull}));
  }
  color.SetBitmap(nullptr);
  // The alpha source is still kAlphaSourceNone from the last pass, hence the full alpha on a zero
  // colour.
  EXPECT_EQ(color.FilteredColorAt(sc, 0.5f, 0.5f, 0.1f, 0.1f), (RgbaColor{0, 0, 0, kFull}));
  alpha.SetBitmap(nullptr);
  EXPECT_EQ(alpha.FilteredMonoAt(sc, 0.5f, 0.5f, 0.1f, 0.1f), 0.0f);
}

TEST(FieldSamplerPixelsTest, NoticeChangesNothing) {
  FieldColorSampler color;
  FieldAlphaSampler alpha;
  // Settings chosen by the test, so a notice that reset or overwrote them would show.
  color.SetFieldOrder(kFieldOrderOdd);
  color.SetAlphaSource(kAlphaSourceNone);
  color.Notice(1, 2);
  alpha.Notice(3, 4);
  EXPECT_EQ(color.FieldOrder(), kFieldOrderOdd);
  EXPECT_EQ(color.AlphaSource(), kAlphaSourceNone);
  EXPECT_EQ(color.GetBitmap(), nullptr);
  EXPECT_EQ(alpha.GetBitmap(), nullptr);
}

}  // namespace
}  // namespace texture_tests
