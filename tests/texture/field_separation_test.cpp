// SeparateFields: the rows of a fetched frame rearranged in place into its two fields.
#include <gtest/gtest.h>

#include <vector>

#include "minihost/platform/win32_standin/cursor.h"
#include "tests/support/texture_probe.h"
#include "tests/texture/bitmap_fixtures.h"
#include "tests/texture/texture_fixtures.h"

namespace texture_tests {
namespace {

// Loads a coordinate image of the height through the texture, which separates it once.
std::vector<int> SeparatedRows(int width, int height) {
  testing_support::TempDir dir;
  const std::string file = WriteCoordinateImage(dir, "rows.tif", width, height);
  TexturePtr texture = NewTexture();
  texture->SetMapName(file.c_str());
  EXPECT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  EXPECT_NE(TextureProbe::GetBitmap(*texture), nullptr);
  if (TextureProbe::GetBitmap(*texture) == nullptr) return {};
  EXPECT_TRUE(RowsAreWhole(TextureProbe::GetBitmap(*texture)));
  return RowTags(TextureProbe::GetBitmap(*texture));
}

struct OrderCase {
  int height;
  std::vector<int> rows;  // source row of each separated row, top to bottom
};

TEST(FieldSeparationTest, OrdersForSmallHeights) {
  const OrderCase cases[] = {
      {1, {0}},
      {2, {0, 1}},
      {3, {0, 2, 1}},
      {4, {0, 2, 1, 3}},
      {5, {0, 2, 4, 1, 3}},
      {6, {0, 2, 4, 1, 3, 5}},
      {7, {0, 2, 4, 6, 1, 3, 5}},
      {8, {0, 2, 4, 6, 1, 3, 5, 7}},
      {9, {0, 2, 4, 6, 8, 1, 3, 5, 7}},
  };
  for (const OrderCase& c : cases) {
    EXPECT_EQ(SeparatedRows(3, c.height), c.rows) << "height " << c.height;
  }
}

TEST(FieldSeparationTest, OddHeightPutsEveryEvenRowInTheTopBand) {
  // Height 2m + 1 = 21: the m + 1 even rows 0..20 fill rows 0..10, the m odd rows 1..19 rows
  // 11..20. The last row, even, ends the top band. No row is lost and none is doubled.
  const std::vector<int> rows = SeparatedRows(5, 21);
  EXPECT_EQ(rows, SeparatedOrder(21));
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(rows[10], 20);
  EXPECT_EQ(rows[11], 1);
  EXPECT_EQ(rows[20], 19);
}

TEST(FieldSeparationTest, LargerHeightsMatchTheRule) {
  for (int height : {10, 16, 31, 64, 101, 480, 486, 487, 1080, 1081, 2160}) {
    EXPECT_EQ(SeparatedRows(2, height), SeparatedOrder(height)) << "height " << height;
  }
}

TEST(FieldSeparationTest, ShowsTheWaitCursorWhileItRuns) {
  testing_support::TempDir dir;
  TexturePtr texture = NewTexture();
  texture->SetMapName(WriteCoordinateImage(dir, "c.tif", 4, 8).c_str());
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  minihost::ResetCursorState();
  // A direct separation runs over the separated frame again: the cursors are what matters.
  ASSERT_TRUE(texture->SeparateFields());
  const std::vector<HCURSOR> expected = {minihost::WaitCursor(), minihost::ArrowCursor()};
  EXPECT_EQ(minihost::CursorHistory(), expected);
  EXPECT_EQ(minihost::CurrentCursor(), minihost::ArrowCursor());
}

TEST(FieldSeparationTest, WithoutABitmapNothingHappens) {
  TexturePtr texture = NewTexture();
  minihost::ResetCursorState();
  EXPECT_TRUE(texture->SeparateFields());
  EXPECT_TRUE(minihost::CursorHistory().empty());
}

}  // namespace
}  // namespace texture_tests
