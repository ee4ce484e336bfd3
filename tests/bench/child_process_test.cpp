#include "bench/child_process.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ffmpeg_clips.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::FindProgram;

constexpr long kKiBPerMiB = 1024;

struct ExitCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  const char* lastLine;  // of the log
};

// The status, the wall time and the figures of a run come from the launcher; what the program
// prints goes to the log, after what was there.
TEST(ChildProcess, RunChildReportsTheProgramsExitAndOutput) {
  const std::string sh = FindProgram("sh");
  const ExitCase cases[] = {
      {"success", {sh, "-c", "echo done"}, 0, "done"},
      {"an exit status", {sh, "-c", "echo failing >&2; exit 3"}, 3, "failing"},
      {"no such program", {"/nonexistent/kestrum-program"}, 127, "/nonexistent/kestrum-program"},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir temp;
    const std::string log = temp.File("log.txt");
    std::ofstream(log) << "earlier line\n";
    bench::ChildRun run = bench::RunChild(c.arguments, log);
    EXPECT_EQ(run.status, c.status);
    EXPECT_GT(run.seconds, 0);
    EXPECT_GT(run.peakKiB, 0);
    EXPECT_GT(run.minorFaults, 0);
    EXPECT_NE(bench::LastLine(log).find(c.lastLine), std::string::npos) << bench::LastLine(log);
    std::ifstream in(log);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "earlier line");
  }
}

// The peak resident size is the program's own: a benchmark that holds much memory itself does
// not lend it to the programs it starts, and a program that holds much shows it.
TEST(ChildProcess, PeakResidentSizeIsThePrograms) {
  constexpr size_t kHeld = 256 * 1024 * 1024;
  std::vector<char> held(kHeld);
  std::memset(held.data(), 1, held.size());
  testing_support::TempDir temp;
  const std::string log = temp.File("log.txt");
  const std::string sh = FindProgram("sh");
  bench::ChildRun small = bench::RunChild({sh, "-c", "true"}, log);
  ASSERT_EQ(small.status, 0) << bench::LastLine(log);
  EXPECT_LT(small.peakKiB, 64 * kKiBPerMiB);
  // The shell holds 64 MiB of text in a variable.
  bench::ChildRun large = bench::RunChild(
      {sh, "-c", "x=$(head -c 67108864 /dev/zero | tr '\\0' a); echo ${#x}"}, log);
  ASSERT_EQ(large.status, 0) << bench::LastLine(log);
  EXPECT_EQ(bench::LastLine(log), "67108864");
  EXPECT_GE(large.peakKiB, 64 * kKiBPerMiB);
  EXPECT_GT(large.minorFaults, small.minorFaults);
  EXPECT_EQ(held[kHeld - 1], 1);
}

std::string AllowedList(const std::string& log) {
  const std::string line = bench::LastLine(log);
  const std::string key = "Cpus_allowed_list:";
  return line.rfind(key, 0) == 0 ? line.substr(line.find_first_not_of(" \t", key.size())) : line;
}

// Pinned, the program runs on the processors given and no others; the caller keeps its own.
TEST(ChildProcess, RunChildPinsTheProgramToTheProcessorsGiven) {
  cpu_set_t own;
  ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
  int last = -1;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &own)) last = cpu;
  }
  ASSERT_GE(last, 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(last, &one);
  testing_support::TempDir temp;
  const std::string log = temp.File("log.txt");
  const std::vector<std::string> status{FindProgram("grep"), "Cpus_allowed_list:",
                                        "/proc/self/status"};
  ASSERT_EQ(bench::RunChild(status, log, &one).status, 0) << bench::LastLine(log);
  EXPECT_EQ(AllowedList(log), std::to_string(last));
  cpu_set_t after;
  ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
  EXPECT_TRUE(CPU_EQUAL(&after, &own));
  ASSERT_EQ(bench::RunChild(status, log).status, 0) << bench::LastLine(log);
  if (CPU_COUNT(&own) > 1) {
    EXPECT_NE(AllowedList(log), std::to_string(last));
  }
}

}  // namespace
