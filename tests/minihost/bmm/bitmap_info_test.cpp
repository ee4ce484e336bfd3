/*
 * Checks BitmapInfo as a value: what a new one holds, that copying and assigning carry its fields
 * over, and how a null name is stored.
 */
#include <gtest/gtest.h>

#include "host/bitmap.h"

namespace {

TEST(BitmapInfo, StartsEmpty) {
  BitmapInfo info;
  EXPECT_STREQ(info.Name(), "");
  EXPECT_STREQ(info.Device(), "");
  EXPECT_EQ(info.width, 0);
  EXPECT_EQ(info.height, 0);
  EXPECT_EQ(info.firstFrame, 0);
  EXPECT_EQ(info.lastFrame, 0);
  EXPECT_EQ(info.flags, 0u);
  EXPECT_EQ(info.currentFrame, 0);
}

TEST(BitmapInfo, CopyAndAssignmentCopyEveryField) {
  BitmapInfo source;
  source.SetName("maps/clip.ifl");
  source.SetDevice("capture");
  source.width = 720;
  source.height = 486;
  source.firstFrame = 2;
  source.lastFrame = 30;
  source.flags = kBitmapInfoHasAlpha | kBitmapInfoFrameMoved;
  source.currentFrame = 7;

  BitmapInfo copied(source);
  BitmapInfo assigned;
  assigned = source;
  // Renaming the source after both copies exist shows that each holds its own text; a shared
  // buffer would make Name() answer other.tga below.
  source.SetName("other.tga");
  for (const BitmapInfo* info : {&copied, &assigned}) {
    EXPECT_STREQ(info->Name(), "maps/clip.ifl");
    EXPECT_STREQ(info->Device(), "capture");
    EXPECT_EQ(info->width, 720);
    EXPECT_EQ(info->height, 486);
    EXPECT_EQ(info->firstFrame, 2);
    EXPECT_EQ(info->lastFrame, 30);
    EXPECT_EQ(info->flags, kBitmapInfoHasAlpha | kBitmapInfoFrameMoved);
    EXPECT_EQ(info->currentFrame, 7);
  }
}

TEST(BitmapInfo, SetNameTakesNullAsNoName) {
  BitmapInfo info;
  // A real name goes in first, so the empty string below must come from the null call, not from
  // the initial state.
  info.SetName("a.tga");
  info.SetName(nullptr);
  EXPECT_STREQ(info.Name(), "");
}

}  // namespace
