// The host's account of the plug-in's identity (minihost/app/kestrum_identity.h) against the
// plug-in's own constants: the host finds the class, writes and looks for the chunks and presses
// the button by these numbers, so each must be the module's.
#include <gtest/gtest.h>

#include "minihost/app/kestrum_identity.h"
#include "module/module.h"
#include "resources/resource.h"
#include "storage/chunk_ids.h"

namespace {

namespace identity = minihost::kestrum;

TEST(HostIdentityOfThePlugin, MatchesTheModulesOwnConstants) {
  EXPECT_EQ(identity::kFieldMapClassId, kVideoFieldMapClassId);
  EXPECT_EQ(identity::kFieldMapClassId, VideoFieldMapClassDescriptor()->ClassID());
  EXPECT_EQ(identity::kBaseDataChunk, kMtlBaseChunk);
  EXPECT_EQ(identity::kFilterModeChunk, kFilterModeChunk);
  EXPECT_EQ(identity::kAlphaSourceChunk, kAlphaSourceChunk);
  EXPECT_EQ(identity::kBitmapInfoChunk, kBitmapInfoChunk);
  EXPECT_EQ(identity::kFieldOrderChunk, kFieldOrderChunk);
  EXPECT_EQ(identity::kCurrentLayoutChunk, kCurrentLayoutChunk);
  EXPECT_EQ(identity::kLegacyFileNameChunk, kLegacyFileNameChunk);
  EXPECT_EQ(identity::kStartTimeChunk, kStartTimeChunk);
  EXPECT_EQ(identity::kPlaybackRateChunk, kPlaybackRateChunk);
  EXPECT_EQ(identity::kMonoOutputChunk, kMonoOutputChunk);
  EXPECT_EQ(identity::kEndConditionChunk, kEndConditionChunk);
  EXPECT_EQ(identity::kMapFileButtonId, IDC_BITMAP_NAME);
}

}  // namespace
