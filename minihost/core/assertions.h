// What assert1 recorded: every failed invariant the host or a module reported, in order.
#pragma once

#include <string>
#include <vector>

namespace minihost {

struct AssertionReport {
  std::string file;
  int line = 0;
};

// The reports since the start or the last ClearAssertionReports.
std::vector<AssertionReport> AssertionReports();
void ClearAssertionReports();

}  // namespace minihost
