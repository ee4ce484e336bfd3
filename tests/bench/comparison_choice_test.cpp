/*
 * Checks how the benchmark's choice of workflows and pair count is read from two environment
 * variables, and that the table of workflows is consistent. The first test sets the variables for
 * each row, parses them and compares the result or the error; the second walks the workflows
 * themselves.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/ffmpeg_comparison.h"

namespace {

struct Case {
  const char* workflows;  // null: unset
  const char* pairs;
  bool valid;
  std::vector<std::string> keys;
  int pairCount;
  const char* error;  // a part of the error
};

// Null removes the variable, so a row can tell unset from set but empty.
void Set(const char* name, const char* value) {
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
}

TEST(ComparisonChoice, ReadsTheWorkflowsAndPairsFromTheEnvironment) {
  // A trailing comma adds no key, while a leading one makes an empty key, which is refused. A pair
  // count of 0 in a valid row means that none was chosen.
  const Case cases[] = {
      {nullptr, nullptr, true, {}, 0, ""},
      {"", "", true, {}, 0, ""},
      {"png8", "1", true, {"png8"}, 1, ""},
      {"sd,startup,h264-ffv1", "100", true, {"sd", "startup", "h264-ffv1"}, 100, ""},
      {"png9", nullptr, false, {}, 0, "no workflow 'png9' (there are: startup png8"},
      {"png8,", nullptr, true, {"png8"}, 0, ""},
      {",png8", nullptr, false, {}, 0, "no workflow ''"},
      {nullptr, "0", false, {}, 0, "'0' is no count of pairs from 1 to 100"},
      {nullptr, "101", false, {}, 0, "'101'"},
      {nullptr, "3x", false, {}, 0, "'3x'"},
      {nullptr, "-2", false, {}, 0, "'-2'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.workflows ? c.workflows : "(unset)") + " / " +
                 (c.pairs ? c.pairs : "(unset)"));
    Set("KESTRUM_BENCH_WORKFLOWS", c.workflows);
    Set("KESTRUM_BENCH_PAIRS", c.pairs);
    bench::ComparisonChoice choice;
    std::string error;
    EXPECT_EQ(bench::ChoiceFromEnvironment(&choice, &error), c.valid);
    // An empty expected part is found in any text, so valid rows ask nothing of the error.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    if (c.valid) {
      EXPECT_EQ(choice.keys, c.keys);
      EXPECT_EQ(choice.pairs, c.pairCount);
    }
  }
  // The variables belong to the whole process and would otherwise reach later tests.
  unsetenv("KESTRUM_BENCH_WORKFLOWS");
  unsetenv("KESTRUM_BENCH_PAIRS");
}

// Every workflow has its own key, frames, pairs and an FFmpeg side that writes something.
TEST(ComparisonChoice, EveryWorkflowIsComplete) {
  // Starting with the start-up key keeps a workflow from taking that one too.
  std::vector<std::string> keys{bench::kStartupKey};
  for (const bench::Workflow& workflow : bench::AllWorkflows()) {
    SCOPED_TRACE(workflow.key);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), workflow.key), 0);
    keys.push_back(workflow.key);
    EXPECT_GT(workflow.frames, 0);
    EXPECT_GT(workflow.pairs, 0);
    EXPECT_NE(workflow.ffmpegFilter.find(bench::kFieldChain), std::string::npos);
    EXPECT_EQ(workflow.output == bench::OutputKind::kMovie, !workflow.extension.empty());
  }
}

}  // namespace
