/*
 * Checks that a file appears under its final name only once it is committed, and that an output
 * given up or refused changes nothing in its folder. An output is opened, written in pieces and
 * committed, or left to its destructor or Abandon; WriteFileAtomically is tested as the one-call
 * form. Most tests list the whole folder as well as reading the file, so a stray working file
 * would fail them too.
 */
#include "minihost/core/atomic_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace minihost {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::string Contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sorted, because directory_iterator gives entries in no set order and the tests compare whole
// lists.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicOutput, ACommittedFileHoldsEveryByteAndNothingElseIsLeft) {
  TempDir dir;
  std::string error;
  AtomicOutput output;
  ASSERT_TRUE(output.Open(dir.File("a.bin"), &error)) << error;
  EXPECT_FALSE(fs::exists(dir.File("a.bin"))) << "the name appears before the file is complete";
  ASSERT_TRUE(output.Write("abc", 3, &error)) << error;
  ASSERT_TRUE(output.Write("defg", 4, &error)) << error;
  ASSERT_TRUE(output.Commit(&error)) << error;
  EXPECT_EQ(Contents(dir.File("a.bin")), "abcdefg");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"a.bin"});
}

TEST(AtomicOutput, AnOutputNotCommittedLeavesAnOlderFileAsItWas) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(dir.File("a.bin"), "old", 3, &error)) << error;
  {
    // The inner scope ends without Commit, so the destructor alone has to drop the nine new bytes
    // and keep the old three.
    AtomicOutput output;
    ASSERT_TRUE(output.Open(dir.File("a.bin"), &error)) << error;
    ASSERT_TRUE(output.Write("new bytes", 9, &error)) << error;
  }
  EXPECT_EQ(Contents(dir.File("a.bin")), "old");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"a.bin"});
  // This object is still alive when the folder is listed, so Abandon itself must have cleaned up,
  // not the destructor.
  AtomicOutput abandoned;
  ASSERT_TRUE(abandoned.Open(dir.File("b.bin"), &error)) << error;
  abandoned.Abandon();
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"a.bin"});
}

TEST(AtomicOutput, FailuresNameTheFileAndTheReason) {
  TempDir dir;
  fs::create_directory(dir.File("folder"));
  struct Case {
    std::string target;
    std::string error;
  };
  // The whole message is compared, so the path must appear just as the caller gave it, followed by
  // the reason in lower case.
  const Case cases[] = {
      {dir.File("missing/a.bin"), "cannot write " + dir.File("missing/a.bin") +
                                      ": no such file or directory"},
      {dir.File("folder"), "cannot write " + dir.File("folder") + ": is a directory"},
      {dir.File("x/"), "cannot write " + dir.File("x/") + ": it names a folder, not a file"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(c.target, "z", 1, &error)) << c.target;
    EXPECT_EQ(error, c.error);
  }
  // The folder made at the start is all that remains, so no refused write left anything beside it
  // or inside it.
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"folder"});
  EXPECT_TRUE(fs::is_empty(dir.File("folder")));
}

TEST(AtomicOutput, ManyThreadsWriteTheirFilesAtOnce) {
  TempDir dir;
  constexpr int kThreads = 8;
  constexpr int kFilesEach = 40;
  std::vector<std::thread> threads;
  // Each thread counts in its own element, so no lock is needed; the counts are read only after
  // every join.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kFilesEach; ++i) {
        std::string name = dir.File(std::to_string(t) + "-" + std::to_string(i));
        // Length and letter together identify the file: thread 2 writes its file 5 as 1005 times
        // 'c', so content that landed under another name would show.
        std::string text(1000 + i, static_cast<char>('a' + t));
        std::string error;
        if (!WriteFileAtomically(name, text.data(), text.size(), &error)) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], 0);
    for (int i = 0; i < kFilesEach; ++i) {
      EXPECT_EQ(Contents(dir.File(std::to_string(t) + "-" + std::to_string(i))),
                std::string(1000 + i, static_cast<char>('a' + t)));
    }
  }
  EXPECT_EQ(Names(dir.Path()).size(), static_cast<size_t>(kThreads * kFilesEach));
}

TEST(AtomicOutput, ReasonsReadAsPartOfALine) {
  EXPECT_EQ(ErrnoReason(ENOSPC), "no space left on device");
  EXPECT_EQ(ErrnoReason(EACCES), "permission denied");
  EXPECT_EQ(ErrnoReason(EROFS), "read-only file system");
}

}  // namespace
}  // namespace minihost
