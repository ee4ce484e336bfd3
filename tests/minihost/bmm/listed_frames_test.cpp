// The files behind one sequence name: a list parsed once and shared while its text stays the
// same, parsed anew as soon as it changes (even to text of the same length at once), and a
// numbered pattern read from its folder as the folder is now.
#include "minihost/bmm/listed_frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"

namespace bmm_tests {
namespace {

using minihost::bmm::BmmError;
using minihost::bmm::ImageList;
using minihost::bmm::NamesListedFrames;
using minihost::bmm::ReadListedFrames;
using testing_support::TempDir;

std::shared_ptr<const ImageList> Read(const std::string& name) {
  std::shared_ptr<const ImageList> list;
  BmmError error = ReadListedFrames(name, &list);
  EXPECT_FALSE(error.Failed()) << error.text;
  return list;
}

std::vector<std::string> FileNames(const ImageList& list) {
  std::vector<std::string> names;
  for (const auto& entry : list.entries) names.push_back(entry.file.filename().string());
  return names;
}

TEST(ListedFramesTest, AListIsSharedUntilItsTextChanges) {
  TempDir dir;
  const std::string list =
      testing_support::WriteTextLines(dir.Path() / "l.ifl", {"a.png", "b.png 2"});
  std::shared_ptr<const ImageList> first = Read(list);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Read(list), first);  // the same parse, not a copy
  // Rewritten at once with text of the same length: the size and, within the clock's
  // granularity, the time may match; the text does not.
  testing_support::WriteTextLines(dir.Path() / "l.ifl", {"c.png", "d.png 3"});
  std::shared_ptr<const ImageList> second = Read(list);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(FileNames(*second), (std::vector<std::string>{"c.png", "d.png"}));
  EXPECT_EQ(second->frameCount, 4);
  EXPECT_EQ(FileNames(*first), (std::vector<std::string>{"a.png", "b.png"}));  // still whole
  // A list that became damaged is an error, not its last good parse.
  testing_support::WriteTextLines(dir.Path() / "l.ifl", {"; nothing"});
  std::shared_ptr<const ImageList> damaged;
  EXPECT_TRUE(ReadListedFrames(list, &damaged).Failed());
  EXPECT_EQ(damaged, nullptr);
}

TEST(ListedFramesTest, APatternReadsItsFolderAsItIsNow) {
  TempDir dir;
  const std::string pattern = (dir.Path() / "f%02d.png").string();
  EXPECT_TRUE(NamesListedFrames(pattern));
  EXPECT_FALSE(NamesListedFrames((dir.Path() / "f.png").string()));
  testing_support::WriteTextLines(dir.Path() / "f01.png", {"x"});
  EXPECT_EQ(FileNames(*Read(pattern)), (std::vector<std::string>{"f01.png"}));
  testing_support::WriteTextLines(dir.Path() / "f02.png", {"x"});
  EXPECT_EQ(FileNames(*Read(pattern)), (std::vector<std::string>{"f01.png", "f02.png"}));
  // A file of the pattern's own name is that file, no sequence.
  testing_support::WriteTextLines(dir.Path() / "f%02d.png", {"x"});
  EXPECT_FALSE(NamesListedFrames(pattern));
}

}  // namespace
}  // namespace bmm_tests
