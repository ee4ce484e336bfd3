// Sequences named by a pattern ("f%04d.png", "f####.png"): which names are patterns, which
// files of the folder they take, in what order, and the gap that makes one unusable.
#include "minihost/bmm/numbered_sequence.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/minihost/bmm/bmm_fixtures.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"

namespace bmm_tests {
namespace {

using minihost::bmm::BmmError;
using minihost::bmm::ImageList;
using minihost::bmm::NumberedPattern;
using minihost::bmm::ReadNumberedSequence;
using testing_support::TempDir;
using testing_support::Widen8;

struct NameCase {
  const char* pattern;
  const char* file;
  std::optional<int64_t> number;  // the number file stands for, or none
};

// Each pattern against names it takes and names it must not: the padding is exact, so one
// number has one name, and the text around the number must match as written.
TEST(NumberedPatternTest, TakesOnlyTheNamesItGivesANumber) {
  const NameCase cases[] = {
      {"f%04d.png", "f0001.png", 1},
      {"f%04d.png", "f0000.png", 0},
      {"f%04d.png", "f12345.png", 12345},  // wider than the padding, as printf writes it
      {"f%04d.png", "f001.png", std::nullopt},
      {"f%04d.png", "f00001.png", std::nullopt},
      {"f%04d.png", "f0001.PNG", std::nullopt},
      {"f%04d.png", "g0001.png", std::nullopt},
      {"f%04d.png", "f-001.png", std::nullopt},
      {"f%04d.png", "f.png", std::nullopt},
      {"f%d.png", "f7.png", 7},
      {"f%d.png", "f1234.png", 1234},
      {"f%d.png", "f07.png", std::nullopt},
      {"f####.png", "f0042.png", 42},
      {"f####.png", "f042.png", std::nullopt},
      {"f#.tif", "f9.tif", 9},
      {"f#.tif", "f10.tif", 10},
      {"100%%_%03d.exr", "100%_007.exr", 7},
      {"take#2_%02d.png", "take#2_03.png", 3},  // beside a conversion a '#' is text
      {"%04d", "0012", 12},
  };
  for (const NameCase& c : cases) {
    std::optional<NumberedPattern> pattern = NumberedPattern::Parse(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(pattern->NumberOf(c.file), c.number) << c.pattern << " " << c.file;
  }
}

TEST(NumberedPatternTest, NamesWithoutOneNumberFieldAreNoPattern) {
  for (const char* name : {"f.png", "f%s.png", "f%x.png", "f%4d.png", "f%00d.png", "f%d%d.png",
                           "f##_##.png", "f%04d_%04d.png", "f%", "f%%.png", "f%ld.png",
                           "f%0019d.png"}) {
    EXPECT_FALSE(NumberedPattern::Parse(name)) << name;
  }
  // Only the last part of a path is a pattern; a folder is taken as written.
  std::optional<NumberedPattern> inFolder = NumberedPattern::Parse("shot%02d/f####.png");
  ASSERT_TRUE(inFolder);
  EXPECT_EQ(inFolder->Folder(), std::filesystem::path("shot%02d"));
  EXPECT_EQ(inFolder->File(3), std::filesystem::path("shot%02d/f0003.png"));
  EXPECT_FALSE(NumberedPattern::Parse("shot##/f.png"));
}

struct SequenceCase {
  const char* name;
  std::vector<std::string> files;  // made in the folder, in this order
  const char* pattern;
  std::vector<std::string> frames;  // expected, in order; empty: an error is expected
  const char* error;                // a part of the error's text
};

class NumberedSequenceTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(NumberedSequenceTest, ReadsTheFilesInNumberOrderOrNamesTheGap) {
  const SequenceCase& c = GetParam();
  TempDir dir;
  for (const std::string& file : c.files) {
    testing_support::WriteTextLines(dir.Path() / file, {"x"});
  }
  std::filesystem::create_directory(dir.Path() / "f0100.png");  // a folder is no frame
  ImageList list;
  const std::string pattern = (dir.Path() / c.pattern).string();
  BmmError error = ReadNumberedSequence(pattern, &list);
  if (c.frames.empty()) {
    ASSERT_TRUE(error.Failed());
    EXPECT_NE(error.text.find(c.error), std::string::npos) << error.text;
    EXPECT_NE(error.text.find(pattern), std::string::npos) << error.text;
    return;
  }
  ASSERT_FALSE(error.Failed()) << error.text;
  std::vector<std::string> frames;
  for (const auto& entry : list.entries) {
    EXPECT_EQ(entry.first, static_cast<int64_t>(frames.size()));
    EXPECT_EQ(entry.repeat, 1);
    EXPECT_EQ(entry.file.parent_path(), dir.Path());
    frames.push_back(entry.file.filename().string());
  }
  EXPECT_EQ(frames, c.frames);
  EXPECT_EQ(list.frameCount, static_cast<int64_t>(c.frames.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, NumberedSequenceTest,
    testing::Values(
        SequenceCase{"FromTheLowestNumber",
                     {"f0012.png", "f0010.png", "f0011.png", "other.png", "f0011.tif"},
                     "f%04d.png",
                     {"f0010.png", "f0011.png", "f0012.png"},
                     ""},
        SequenceCase{"HashesAndNumbersPastThePadding",
                     {"f998.png", "f1000.png", "f999.png", "f0999.png"},
                     "f###.png",
                     {"f998.png", "f999.png", "f1000.png"},
                     ""},
        SequenceCase{"UnpaddedInNumberOrderNotNameOrder",
                     {"s9.png", "s10.png", "s8.png"},
                     "s%d.png",
                     {"s8.png", "s9.png", "s10.png"},
                     ""},
        SequenceCase{"OneFile", {"f0000.png"}, "f%04d.png", {"f0000.png"}, ""},
        SequenceCase{"GapNamesTheFirstMissingFile",
                     {"f0001.png", "f0002.png", "f0005.png", "f0007.png"},
                     "f%04d.png",
                     {},
                     "f0003.png is missing"},
        SequenceCase{"NoFileMatches", {"g0001.png"}, "f%04d.png", {}, "no file"},
        SequenceCase{"MissingFolder", {}, "none/f%04d.png", {}, "cannot be read"}),
    [](const testing::TestParamInfo<SequenceCase>& param) {
      return std::string(param.param.name);
    });

// Through the bitmap manager a pattern loads as a sequence: one frame per file, in number
// order; a file of the pattern's own name is read as itself.
TEST(NumberedSequenceLoadTest, LoadsEachNumberedFileAsAFrame) {
  TempDir dir;
  const int values[] = {40, 50, 60};
  for (int i = 0; i < 3; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%04d.png", 7 + i);
    testing_support::WriteSolidImage(dir.Path() / name, {4, 2, 3, 8},
                                     {static_cast<uint16_t>(values[i]), 0, 0, 0});
  }
  for (const char* pattern : {"f%04d.png", "f####.png"}) {
    SCOPED_TRACE(pattern);
    Loaded loaded = Load((dir.Path() / pattern).string());
    ASSERT_NE(loaded.bitmap, nullptr) << TheManager->LastError();
    EXPECT_EQ(loaded.info.firstFrame, 0);
    EXPECT_EQ(loaded.info.lastFrame, 2);
    for (int frame : {2, 0, 1}) {
      ASSERT_EQ(GoTo(loaded, frame), kBmmOk) << TheManager->LastError();
      EXPECT_EQ(PixelAt(*loaded.bitmap, 1, 1).r, Widen8(static_cast<uint16_t>(values[frame])));
    }
  }
  testing_support::WriteSolidImage(dir.Path() / "f%04d.png", {3, 3, 3, 8}, {90, 0, 0, 0});
  Loaded literal = Load((dir.Path() / "f%04d.png").string());
  ASSERT_NE(literal.bitmap, nullptr) << TheManager->LastError();
  EXPECT_EQ(literal.info.lastFrame, 0);
  EXPECT_EQ(literal.info.width, 3);
}

}  // namespace
}  // namespace bmm_tests
