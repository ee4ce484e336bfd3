// The comparison the demo shows: interlaced footage rendered to fields onto a smaller quad.
// Within each output field the field map shows the disc as one field recorded it (its edge
// runs smoothly from line to line), the plain map combs it (its edge jumps back and forth
// between the positions of the two source fields).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/image_read_back.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;

constexpr int kWidth = 360;
constexpr int kHeight = 244;
constexpr int kFrames = 6;
constexpr int kShownFrame = 2;
// The quad: 60% of the frame, centred.
constexpr int kX0 = 72, kY0 = 49, kX1 = 288, kY1 = 195;
constexpr uint16_t kDiscLevel = 60000;

using Picture = testing_support::ImageReadBack;

// The disc is the only thing this bright in red and blue.
bool Disc(const Picture& picture, int x, int y) {
  return picture.At(x, y, 0) > kDiscLevel && picture.At(x, y, 2) > kDiscLevel;
}

// The file read back; a file that cannot be read fails the test and gives an empty picture.
Picture Read(const std::string& file) {
  Picture picture = testing_support::ReadImageBack(file);
  if (!picture.Read()) ADD_FAILURE() << picture.error;
  return picture;
}

// The largest jump of the disc's left edge between neighbouring lines of one output field,
// over the lines of the disc's middle, where its edge is nearly upright.
int LargestEdgeJump(const Picture& picture, int parity) {
  std::vector<int> edges;
  for (int y = kY0 + parity; y < kY1; y += 2) {
    int edge = -1;
    for (int x = kX0; x < kX1 && edge < 0; ++x) {
      if (Disc(picture, x, y)) edge = x;
    }
    if (edge >= 0) edges.push_back(edge);
  }
  if (edges.size() < 9) return -1;
  int largest = 0;
  // The middle third of the disc's lines.
  for (size_t i = edges.size() / 3; i + 1 < edges.size() * 2 / 3; ++i) {
    largest = std::max(largest, std::abs(edges[i + 1] - edges[i]));
  }
  return largest;
}

TEST(RenderComparison, TheFieldMapShowsEachFieldCleanWhereThePlainMapCombs) {
  TempDir folder;
  ProgramResult made =
      RunMinihost({"footage", "--out", folder.File("clip/f%04d.png"), "--size",
                   std::to_string(kWidth) + "x" + std::to_string(kHeight), "--frames",
                   std::to_string(kFrames)});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const std::string quad = std::to_string(kX0) + "," + std::to_string(kY0) + "," +
                           std::to_string(kX1) + "," + std::to_string(kY1);
  for (const char* mapClass : {"field", "plain"}) {
    ProgramResult run = RunMinihost(
        {"render", "--map", folder.File("clip/f.ifl"), "--map-class", mapClass, "--fields",
         "even", "--filter", "none", "--quad", quad, "--frames", "2-2", "--out",
         folder.File(std::string(mapClass) + "/f%04d.png")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
  }
  const std::string frame = "/f000" + std::to_string(kShownFrame) + ".png";
  Picture field = Read(folder.File("field") + frame);
  Picture plain = Read(folder.File("plain") + frame);
  for (int parity : {0, 1}) {
    int fieldJump = LargestEdgeJump(field, parity);
    int plainJump = LargestEdgeJump(plain, parity);
    ASSERT_GE(fieldJump, 0);
    ASSERT_GE(plainJump, 0);
    EXPECT_LE(fieldJump, 2) << "field map, output field " << parity;
    EXPECT_GE(plainJump, 6) << "plain map, output field " << parity;
  }
}

}  // namespace
