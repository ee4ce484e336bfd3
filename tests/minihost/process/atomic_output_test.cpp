/*
 * Checks output files that appear under their name only when complete. An AtomicOutput is opened
 * for a target, takes its bytes in a temporary file in the target's folder, and gives that file
 * the final name on Commit; Abandon or destruction without a commit removes it.
 * WriteFileAtomically does the whole sequence in one call. The tests judge the result by listing
 * the folder, so temporaries left behind show up as extra names, and they also cover clean-up
 * after ended processes and files exchanged during a write.
 */
#include "minihost/process/atomic_output.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "minihost/process/temporary_name.h"
#include "tests/support/temp_dir.h"

namespace minihost {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Reads in binary so that no byte is translated. A file that cannot be opened also gives an empty
// string, so a test that cares about existence has to check it separately.
std::string Contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sorted because a directory iterator promises no order. Names that start with a dot are included,
// which is how a leftover temporary is noticed.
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
  // The one name left shows that the temporary file did not stay beside the finished one.
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"a.bin"});
}

TEST(AtomicOutput, AnOutputNotCommittedLeavesAnOlderFileAsItWas) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(dir.File("a.bin"), "old", 3, &error)) << error;
  {
    // The inner block ends the output's life without a commit; its destructor must drop the new
    // bytes and the temporary file while the older a.bin stays.
    AtomicOutput output;
    ASSERT_TRUE(output.Open(dir.File("a.bin"), &error)) << error;
    ASSERT_TRUE(output.Write("new bytes", 9, &error)) << error;
  }
  EXPECT_EQ(Contents(dir.File("a.bin")), "old");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"a.bin"});
  AtomicOutput abandoned;
  ASSERT_TRUE(abandoned.Open(dir.File("b.bin"), &error)) << error;
  // Abandon removes the temporary at once, while the object still exists.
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
  // The targets fail for different reasons: the folder does not exist, the name is already a
  // folder, or the name ends in a slash and so cannot be a file.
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
  // A failed write leaves nothing behind: no temporary file, and no folder created to make the
  // path valid.
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"folder"});
  EXPECT_TRUE(fs::is_empty(dir.File("folder")));
}

TEST(AtomicOutput, ManyThreadsWriteTheirFilesAtOnce) {
  TempDir dir;
  constexpr int kThreads = 8;
  constexpr int kFilesEach = 40;
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kFilesEach; ++i) {
        std::string name = dir.File(std::to_string(t) + "-" + std::to_string(i));
        // Length and letter depend on the file and the thread, so mixed-up contents would show:
        // thread 2 writes 1005 times 'c' to its file 5.
        std::string text(1000 + i, static_cast<char>('a' + t));
        std::string error;
        // Each thread counts in its own element, so no lock is needed; the counts are read only
        // after the threads have been joined.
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
  // 8 threads with 40 files each make 320 names; a temporary left behind would raise the number.
  EXPECT_EQ(Names(dir.Path()).size(), static_cast<size_t>(kThreads * kFilesEach));
}

// The temporary files in folder: the names that start with ".mh-".
std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> found;
  for (const std::string& name : Names(folder)) {
    if (name.rfind(".mh-", 0) == 0) found.push_back(name);
  }
  return found;
}

// A process id no process of this namespace has: a child's that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  // The child leaves through _exit, which skips the exit handlers and buffered output it inherited
  // from the test process.
  if (child == 0) _exit(0);
  // Waiting also reaps the child; until then its process id would still exist as that of a zombie.
  waitpid(child, nullptr, 0);
  return child;
}

TEST(AtomicOutput, TemporaryNamesAreThisProcessesAndNeverRepeat) {
  TempDir dir;
  std::set<std::string> names;
  std::vector<std::unique_ptr<AtomicOutput>> outputs;
  // All 200 outputs stay open for the same target, so each needs a temporary file of its own; a
  // repeated name would make one of the counts below smaller than 200.
  for (int i = 0; i < 200; ++i) {
    names.insert(NewTemporaryName());
    outputs.push_back(std::make_unique<AtomicOutput>());
    std::string error;
    ASSERT_TRUE(outputs.back()->Open(dir.File("same.bin"), &error)) << error;
  }
  EXPECT_EQ(names.size(), 200u);
  const std::vector<std::string> temporaries = Temporaries(dir.Path());
  EXPECT_EQ(temporaries.size(), 200u);
  // The prefix is made from the process id, which lets a later clean-up tell whose temporary a
  // name is.
  const std::string prefix = TemporaryNamePrefix(getpid());
  for (const std::string& name : temporaries) {
    EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
    // 96 random bits in hexadecimal, then the extension.
    EXPECT_EQ(name.size(), prefix.size() + 24 + 4) << name;
  }
  // Destroying the outputs without a commit removes all their temporaries.
  outputs.clear();
  EXPECT_TRUE(Temporaries(dir.Path()).empty());
}

// An attacker with write access to a shared folder swaps the temporary file for a link to a
// file of theirs choosing, or for a file of their own: the commit refuses to rename it into
// place, the clean-up leaves what it did not create, and what the link points to is unchanged.
TEST(AtomicOutput, ATemporaryFileSwappedForAnotherIsNeitherRenamedNorRemoved) {
  enum class Swap { kLinkToVictim, kOtherFile };
  for (Swap swap : {Swap::kLinkToVictim, Swap::kOtherFile}) {
    SCOPED_TRACE(swap == Swap::kLinkToVictim ? "link" : "file");
    TempDir dir;
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(dir.File("victim"), "precious", 8, &error)) << error;
    AtomicOutput output;
    ASSERT_TRUE(output.Open(dir.File("frame.png"), &error)) << error;
    const std::vector<std::string> temporaries = Temporaries(dir.Path());
    ASSERT_EQ(temporaries.size(), 1u);
    const std::string temporary = dir.File(temporaries[0]);
    // Removing the name does not end the output's hold on its file; from here on the name is free
    // for something else.
    fs::remove(temporary);
    if (swap == Swap::kLinkToVictim) {
      fs::create_symlink(dir.File("victim"), temporary);
    } else {
      std::ofstream(temporary) << "theirs";
    }
    // A writer that can only write to a name still reaches the file this output created.
    {
      // TemporaryPath leads to the file the output created, not to whatever now has its name in
      // the folder. Writing through the folder's name would follow the link and change the victim,
      // which is checked below.
      std::ofstream named(output.TemporaryPath(), std::ios::binary);
      named << "frame bytes";
    }
    ASSERT_TRUE(output.Write("more", 4, &error)) << error;
    EXPECT_FALSE(output.Commit(&error));
    EXPECT_EQ(error, "cannot write " + dir.File("frame.png") + ": its temporary file " +
                         temporary + " was replaced by another file while it was written; "
                         "nothing was renamed");
    // symlink_status looks at the name itself, so a link moved into place would be noticed even if
    // it pointed to nothing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.File("frame.png"))));
    EXPECT_EQ(Contents(dir.File("victim")), "precious");
    EXPECT_TRUE(fs::exists(fs::symlink_status(temporary))) << "a file not its own was removed";
    if (swap == Swap::kOtherFile) {
      EXPECT_EQ(Contents(temporary), "theirs");
    }
  }
}

TEST(AtomicOutput, AbandoningRemovesOnlyTheFileItCreated) {
  TempDir dir;
  std::string error;
  AtomicOutput output;
  ASSERT_TRUE(output.Open(dir.File("a.bin"), &error)) << error;
  const std::string temporary = dir.File(Temporaries(dir.Path()).at(0));
  fs::remove(temporary);
  std::ofstream(temporary) << "another process's";
  // The name is the same but the file is not the one this output made, so Abandon must go by the
  // file's identity and leave it.
  output.Abandon();
  EXPECT_EQ(Contents(temporary), "another process's");
}

// The temporary files of processes that ended without removing them (kill -9) are removed when
// an output is next written to their folder; only those.
TEST(AtomicOutput, StaleTemporariesOfEndedProcessesOfThisHostAreRemoved) {
  TempDir dir;
  // 24 hexadecimal digits, as many as a real temporary name has, so that the names below differ
  // from real ones only where a case intends it.
  const std::string random = "0123456789abcdef01234567";
  const std::string ended = TemporaryNamePrefix(EndedProcess()) + random + ".tmp";
  const std::string mine = TemporaryNamePrefix(getpid()) + random + ".tmp";
  // The parent process is still running while the test does, so its temporary may be in use and
  // has to stay.
  const std::string running = TemporaryNamePrefix(getppid()) + random + ".tmp";
  // The same process id on another host, and in another process-id namespace.
  std::string otherHost = ended;
  // Position 4 is just behind ".mh-", so the inserted text changes the beginning of the host part
  // and leaves the ended process id as it was.
  otherHost.insert(4, "elsewhere-");
  const std::string prefix = TemporaryNamePrefix(1);
  // Searching from the last but one character steps over a closing dash and finds the one before
  // the process id. The 7 is put in front of it, which changes only the namespace: with a prefix
  // like ".mh-h-12-1-" the 12 becomes 127, and the rest is taken from the ended process's name.
  const size_t nsEnd = prefix.rfind('-', prefix.size() - 2);
  const std::string otherNamespace = prefix.substr(0, nsEnd) + "7" + ended.substr(nsEnd);
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {ended, true},
      {mine, false},
      {running, false},
      {otherHost, false},
      {otherNamespace, false},
      {TemporaryNamePrefix(EndedProcess()) + "xyz.tmp", false},  // not a name we make
      {"frame.png", false},
  };
  for (const Case& c : cases) std::ofstream(dir.File(c.name)) << "x";
  // This name alone would qualify for removal, as its process has ended; only being a link keeps
  // it.
  const std::string link = TemporaryNamePrefix(EndedProcess()) + random + ".tmp";
  fs::create_symlink(dir.File("frame.png"), dir.File(link));
  std::string error;
  // Writing any output to the folder sets off the clean-up; new.bin itself plays no part in the
  // cases.
  ASSERT_TRUE(WriteFileAtomically(dir.File("new.bin"), "n", 1, &error)) << error;
  for (const Case& c : cases) {
    EXPECT_EQ(!fs::exists(dir.File(c.name)), c.removed) << c.name;
  }
  EXPECT_TRUE(fs::is_symlink(dir.File(link))) << "only files are removed";
}

TEST(AtomicOutput, ReasonsReadAsPartOfALine) {
  // The system's text starts with a capital; it is made small because the reason follows "cannot
  // write ...: " in the middle of a line.
  EXPECT_EQ(ErrnoReason(ENOSPC), "no space left on device");
  EXPECT_EQ(ErrnoReason(EACCES), "permission denied");
  EXPECT_EQ(ErrnoReason(EROFS), "read-only file system");
}

}  // namespace
}  // namespace minihost
