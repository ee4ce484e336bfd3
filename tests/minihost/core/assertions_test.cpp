/*
 * Checks that failed assertions are recorded in call order while the program goes on, from an
 * emptied record to an emptied record.
 */
#include <gtest/gtest.h>

#include "host/assert.h"
#include "minihost/core/assertions.h"

namespace {

TEST(Assert1, RecordsEachReportInOrderAndGoesOn) {
  minihost::ClearAssertionReports();
  assert1(12, "texture/Kestrum.cpp");
  // The macro must stay on the very next line, because its report is expected to carry this
  // number.
  int line = __LINE__ + 1;
  HOST_ASSERT_FAILED();
  assert1(7, nullptr);

  auto reports = minihost::AssertionReports();
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].file, "texture/Kestrum.cpp");
  EXPECT_EQ(reports[0].line, 12);
  EXPECT_EQ(reports[1].line, line);
  EXPECT_NE(reports[1].file.find("assertions_test.cpp"), std::string::npos);
  EXPECT_EQ(reports[2].file, "");

  minihost::ClearAssertionReports();
  EXPECT_TRUE(minihost::AssertionReports().empty());
}

}  // namespace
