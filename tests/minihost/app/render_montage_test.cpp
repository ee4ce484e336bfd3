// minihost montage, end to end: renders laid out side by side for comparison.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/image_files.h"
#include "tests/support/image_read_back.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ChannelValues;
using testing_support::ImageShape;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;

using Picture = testing_support::ImageReadBack;

// The file read back; a file that cannot be read fails the test and gives an empty picture.
Picture Read(const std::string& file) {
  Picture picture = testing_support::ReadImageBack(file);
  if (!picture.Read()) ADD_FAILURE() << picture.error;
  return picture;
}

uint16_t Red(const Picture& picture, int x, int y) { return picture.At(x, y, 0); }

// Red tells the row (10 × y) and the image (+ 100 for the second).
std::string RowImage(const TempDir& folder, const std::string& name, uint16_t base) {
  return testing_support::WriteImage(folder.Path() / name, ImageShape{4, 4, 3, 16},
                                     [base](int, int y) -> ChannelValues {
                                       return {static_cast<uint16_t>(base + 10 * y), 0, 0, 0};
                                     });
}

TEST(MontageCommand, LaysImagesSideBySideWholeOrAsOneField) {
  TempDir folder;
  const std::string a = RowImage(folder, "a.png", 1000);
  const std::string b = RowImage(folder, "b.png", 2000);
  ProgramResult run = RunMinihost({"montage", "--out", folder.File("m.png"), "--columns", "2",
                                   a, b, "--lines", "odd", a, b});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  Picture m = Read(folder.File("m.png"));
  const int gap = m.width - 8;
  ASSERT_GT(gap, 0);
  ASSERT_EQ(m.height, 8 + gap);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(Red(m, 0, y), 1000 + 10 * y);
    EXPECT_EQ(Red(m, 4 + gap, y), 2000 + 10 * y);
    // The odd field below: each odd line shown twice.
    EXPECT_EQ(Red(m, 0, 4 + gap + y), 1000 + 10 * (y - y % 2 + 1));
    EXPECT_EQ(Red(m, 4 + gap + 3, 4 + gap + y), 2000 + 10 * (y - y % 2 + 1));
  }
}

TEST(MontageCommand, CropAndZoomShowADetail) {
  TempDir folder;
  const std::string a = RowImage(folder, "a.png", 1000);
  ProgramResult run = RunMinihost(
      {"montage", "--out", folder.File("m.png"), "--crop", "1,2,3,4", "--zoom", "3", a});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  Picture m = Read(folder.File("m.png"));
  ASSERT_EQ(m.width, 6);
  ASSERT_EQ(m.height, 6);
  EXPECT_EQ(Red(m, 0, 0), 1020);
  EXPECT_EQ(Red(m, 5, 2), 1020);
  EXPECT_EQ(Red(m, 5, 3), 1030);
}

TEST(MontageCommand, LabelsAreDrawnInAStripAboveEachRowCutAtTheTile) {
  TempDir folder;
  const std::string a = RowImage(folder, "a.png", 1000);
  const std::string b = RowImage(folder, "b.png", 2000);
  // A label far wider than its 32-pixel tile on the first image only; none on the second.
  ProgramResult run = RunMinihost({"montage", "--out", folder.File("m.png"), "--zoom", "8",
                                   "--label", "field map: first field, far too long to fit", a,
                                   b});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  Picture m = Read(folder.File("m.png"));
  ProgramResult unlabelled =
      RunMinihost({"montage", "--out", folder.File("u.png"), "--zoom", "8", a, b});
  ASSERT_EQ(unlabelled.exitStatus, 0) << unlabelled.err;
  Picture u = Read(folder.File("u.png"));
  ASSERT_EQ(m.width, u.width);
  const int strip = m.height - u.height;
  ASSERT_GT(strip, 0);
  // The images sit below the strip, unchanged.
  for (int y = 0; y < u.height; ++y) {
    for (int x = 0; x < u.width; ++x) ASSERT_EQ(Red(m, x, y + strip), Red(u, x, y)) << x << "," << y;
  }
  // The first tile's strip holds bright text; the gap and the second tile's strip hold none.
  const uint16_t gapGrey = Red(m, u.width - 1, 0);
  int textPixels = 0;
  for (int y = 0; y < strip; ++y) {
    for (int x = 0; x < m.width; ++x) {
      if (Red(m, x, y) == gapGrey) continue;
      EXPECT_LT(x, 32) << "label drawn outside its tile at " << x << "," << y;
      ++textPixels;
    }
  }
  EXPECT_GT(textPixels, 20);
}

TEST(MontageCommand, BadInputExitsWithOneLineNamingTheFile) {
  TempDir folder;
  const std::string a = RowImage(folder, "a.png", 1000);
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"montage", "--out", folder.File("m.png"), folder.File("none.png")}, "none.png"},
      {{"montage", "--out", folder.File("m.png"), "--crop", "0,0,9,9", a}, "a.png"},
      {{"montage", "--out", folder.File("m.png"), "--lines", "diagonal", a}, "diagonal"},
      {{"montage", "--out", folder.File("m.png")}, "images"},
  };
  for (const Case& k : cases) {
    ProgramResult run = RunMinihost(k.args);
    EXPECT_EQ(run.exitStatus, 1) << k.named;
    std::vector<std::string> lines = testing_support::Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(k.named), std::string::npos) << lines[0];
  }
}

// A PNG whose header says 5792 x 5792 and whose chunks are whole, but whose pixel data cannot
// be decoded: only a reader that decodes it finds out.
std::string LargeUndecodablePng(const TempDir& folder) {
  auto bigEndian = [](std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
  };
  auto crc32 = [](const std::vector<uint8_t>& bytes, size_t from) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
      crc ^= bytes[i];
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
  };
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    bigEndian(png, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    bigEndian(png, crc32(png, start));
  };
  std::vector<uint8_t> header;
  bigEndian(header, 5792);
  bigEndian(header, 5792);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  chunk("IHDR", header);
  std::vector<uint8_t> data = {0x78, 0x9C};  // a zlib header, then no valid block
  data.insert(data.end(), 64, 0xFF);
  chunk("IDAT", data);
  chunk("IEND", {});
  return testing_support::WriteBytes(folder.Path() / "large.png", png);
}

// The output's size comes from the headers: a montage too large is refused before any image is
// decoded (a reader that decoded first would fail on the pixels instead), and a single tile of
// the same image, which fits, does decode it and says the pixels are damaged.
TEST(MontageCommand, RefusesATooLargeMontageFromTheHeadersAlone) {
  TempDir folder;
  const std::string large = LargeUndecodablePng(folder);
  ProgramResult tooLarge = RunMinihost({"montage", "--out", folder.File("m.png"), large, large});
  EXPECT_EQ(tooLarge.exitStatus, 1);
  EXPECT_EQ(tooLarge.err, "minihost montage: the montage would exceed 33554432 pixels\n");
  ProgramResult one = RunMinihost({"montage", "--out", folder.File("m.png"), large});
  EXPECT_EQ(one.exitStatus, 1);
  EXPECT_NE(one.err.find("large.png: damaged"), std::string::npos) << one.err;
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "m.png"));
}

}  // namespace
