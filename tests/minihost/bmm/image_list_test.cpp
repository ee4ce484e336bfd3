// Reading .ifl lists: names relative to the list's folder, repeat counts, comments and blanks.
#include "minihost/bmm/image_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"

namespace bmm_tests {
namespace {

using minihost::bmm::ImageList;
using minihost::bmm::ReadImageList;
using testing_support::TempDir;

// Checks the .ifl parser from text to entries. Each case writes its lines to a list in a fresh
// temporary folder, parses that file with ReadImageList and compares the resulting entries, in
// order, with the expected ones. The total frame count is checked against the sum of the expected
// repeats. A separate test covers the name check that tells a list from other files, which needs
// no file on disk.
struct Expected {
  std::string file;  // relative to the list's folder, or absolute
  int64_t repeat;
  int line;
};

struct ListCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<Expected> entries;
};

class ImageListParseTest : public testing::TestWithParam<ListCase> {};

TEST_P(ImageListParseTest, ReadsNamesCountsAndLines) {
  const ListCase& c = GetParam();
  TempDir dir;
  std::string list = testing_support::WriteTextLines(dir.Path() / "list.ifl", c.lines);
  ImageList parsed;
  minihost::bmm::BmmError error = ReadImageList(list, &parsed);
  ASSERT_FALSE(error.Failed()) << error.text;
  // Stops the test on a mismatch, because the loop below indexes both vectors by the expected
  // size.
  ASSERT_EQ(parsed.entries.size(), c.entries.size());
  int64_t frames = 0;
  for (size_t i = 0; i < c.entries.size(); ++i) {
    SCOPED_TRACE(i);
    std::filesystem::path file(c.entries[i].file);
    // Paths compare by their text, without normalizing, so "../up.png" must come back as the
    // folder joined with "../up.png".
    EXPECT_EQ(parsed.entries[i].file, file.is_absolute() ? file : dir.Path() / file);
    EXPECT_EQ(parsed.entries[i].repeat, c.entries[i].repeat);
    EXPECT_EQ(parsed.entries[i].line, c.entries[i].line);
    frames += c.entries[i].repeat;
  }
  // In CommentsAndBlanks, repeats of 2 and 1 give 3 frames.
  EXPECT_EQ(parsed.frameCount, frames);
}

// Case names become part of the test names, so they must be unique and free of blanks. The count
// 007 reads as decimal 7.
INSTANTIATE_TEST_SUITE_P(
    Lines, ImageListParseTest,
    testing::Values(
        ListCase{"NamesOnly", {"a.png", "b.tif"}, {{"a.png", 1, 1}, {"b.tif", 1, 2}}},
        ListCase{"Counts",
                 {"a.png 3", "b.png\t12", "c.png 007"},
                 {{"a.png", 3, 1}, {"b.png", 12, 2}, {"c.png", 7, 3}}},
        ListCase{"CommentsAndBlanks",
                 {"; header", "", "  \t ", "a.png 2", "  ; indented", "b.png"},
                 {{"a.png", 2, 4}, {"b.png", 1, 6}}},
        ListCase{"BlanksAroundAndCarriageReturns",
                 {"  a.png  4  \r", "\tb.png\r"},
                 {{"a.png", 4, 1}, {"b.png", 1, 2}}},
        ListCase{"NamesWithBlanks",
                 {"my frame 01.png", "my frame 02.png 5", "two  spaces.png"},
                 {{"my frame 01.png", 1, 1}, {"my frame 02.png", 5, 2}, {"two  spaces.png", 1, 3}}},
        // A lone number is a name; a trailing word that is not all digits belongs to the name.
        ListCase{"NumbersAsNames",
                 {"123", "a.png -2", "b.png 2x", "c.png 1e3"},
                 {{"123", 1, 1}, {"a.png -2", 1, 2}, {"b.png 2x", 1, 3}, {"c.png 1e3", 1, 4}}},
        ListCase{"SubfoldersAndAbsolutePaths",
                 {"sub/a.png", "../up.png 2", "/abs/b.png"},
                 {{"sub/a.png", 1, 1}, {"../up.png", 2, 2}, {"/abs/b.png", 1, 3}}},
        ListCase{"LargestCount",
                 {"a.png 16777215", "b.png"},
                 {{"a.png", 16777215, 1}, {"b.png", 1, 2}}}),
    [](const testing::TestParamInfo<ListCase>& param) { return std::string(param.param.name); });

// Only the final extension counts, so "a.ifl.png" is refused, and "ifl" without a dot has no
// extension.
TEST(ImageListNameTest, RecognisesTheExtensionInAnyCase) {
  EXPECT_TRUE(minihost::bmm::IsImageListName("a.ifl"));
  EXPECT_TRUE(minihost::bmm::IsImageListName("dir/A.IFL"));
  EXPECT_TRUE(minihost::bmm::IsImageListName("x.Ifl"));
  EXPECT_FALSE(minihost::bmm::IsImageListName("ifl"));
  EXPECT_FALSE(minihost::bmm::IsImageListName("a.ifl.png"));
  EXPECT_FALSE(minihost::bmm::IsImageListName(""));
}

}  // namespace
}  // namespace bmm_tests
