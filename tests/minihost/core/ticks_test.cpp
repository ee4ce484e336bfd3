/*
 * Checks the default frame length in ticks and that a refused value leaves the current one in
 * place.
 */
#include <gtest/gtest.h>

#include "host/ticks.h"
#include "minihost/core/ticks.h"

namespace {

TEST(TicksPerFrame, DefaultsTo160AndRefusesFewerThanTwo) {
  EXPECT_EQ(GetTicksPerFrame(), 160);
  for (int refused : {1, 0, -160}) {
    EXPECT_FALSE(minihost::SetTicksPerFrame(refused)) << refused;
    EXPECT_EQ(GetTicksPerFrame(), 160);
  }
  EXPECT_TRUE(minihost::SetTicksPerFrame(2));
  EXPECT_EQ(GetTicksPerFrame(), 2);
  // The setting outlives the test, so the default is put back.
  EXPECT_TRUE(minihost::SetTicksPerFrame(minihost::kDefaultTicksPerFrame));
  EXPECT_EQ(GetTicksPerFrame(), 160);
}

}  // namespace
