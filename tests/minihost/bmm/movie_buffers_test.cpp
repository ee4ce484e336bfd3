// The movie reader's buffers hold everything libswscale writes into them and everything it
// reads: movies of every width from 2 to 32 and of the widths where its vector code stores past
// a row's end (H.264's 62, 126, ... 1278, the 702 to 1919 of video), progressive and
// interlaced, 8 and 10 bits, with and without alpha, of heights whose fields have chroma rows
// of their own and of heights whose bottom field has one chroma row too few, each read whole,
// field by field and resized by a program run under valgrind. FFmpeg's libraries are not
// instrumented, so only valgrind sees a write past one of our blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ffmpeg_clips.h"
#include "tests/support/program_run.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Widths 2 to 32.
std::vector<int> SmallWidths(int from, int step) {
  std::vector<int> widths;
  for (int w = from; w <= 32; w += step) widths.push_back(w);
  return widths;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The widths where libswscale wrote past a buffer of exactly the frame's bytes, and the widths
// of video whose odd field overwrote the next row's first pixels.
const std::vector<int> kOverrunWidths = {62, 126, 158, 190, 318, 478, 638, 702, 718, 1278, 1918};
const std::vector<int> kOddVideoWidths = {719, 1919};

struct WidthCase {
  const char* name;
  std::vector<int> widths;
  std::vector<int> heights;
  // Woven from two fields and flagged so. Subsampled frame-wide, since FFmpeg's field-wise
  // subsampling fails on two rows: what is read here is where the bytes go, not their colour.
  bool interlaced;
  const char* pixelFormat;
  std::vector<std::string> encode;  // the codec and its options
};

void PrintTo(const WidthCase& c, std::ostream* out) { *out << c.name; }

const std::vector<std::string> kInterlacedH264 = {"-c:v", "libx264", "-flags", "+ildct+ilme",
                                                  "-x264-params", "tff=1"};
const std::vector<std::string> kTopFirstFfv1 = {"-c:v", "ffv1", "-field_order", "tt"};

std::vector<WidthCase> Cases() {
  return {
      // libx264 takes even sizes of 4:2:0, interlaced heights divisible by 4.
      {"H264Progressive", Join(SmallWidths(2, 2), kOverrunWidths), {16}, false, "yuv420p",
       {"-c:v", "libx264"}},
      {"H264Interlaced", Join(SmallWidths(2, 2), kOverrunWidths), {16}, true, "yuv420p",
       kInterlacedH264},
      // Frames of a few pixels, where the overrun of the last row ran past the whole block.
      {"H264Tiny", {2, 4, 6, 8}, {2, 4, 6}, false, "yuv420p", {"-c:v", "libx264"}},
      // FFV1 takes odd sizes; 18 and 6 rows leave the bottom field a chroma row short, 2 rows
      // leave it none, 19 gives each field its own.
      {"Ffv1InterlacedOddWidths", Join(SmallWidths(3, 2), kOddVideoWidths), {2, 18, 19}, true,
       "yuv420p", kTopFirstFfv1},
      {"Ffv1InterlacedTenBit", Join(SmallWidths(2, 1), {702, 719}), {6}, true,
       "yuv420p10le", kTopFirstFfv1},
      {"Ffv1InterlacedAlpha", Join(SmallWidths(2, 3), {702, 719}), {18}, true, "yuva420p",
       kTopFirstFfv1},
      {"Ffv1Interlaced411", Join(SmallWidths(4, 4), {716, 720}), {18}, true, "yuv411p",
       kTopFirstFfv1},
  };
}

// Two frames of a moving picture at width × height.
std::string MakeClip(const TempDir& folder, const WidthCase& c, int width, int height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string file = folder.File(std::string(c.name) + "_" + size + ".mkv");
  std::vector<std::string> args = {
      "-f", "lavfi", "-i",
      c.interlaced ? "testsrc2=s=" + size + ":r=50,format=gbrp,tinterlace=mode=interleave_top"
                   : "testsrc2=s=" + size + ":r=25",
      "-frames:v", "2", "-vf", std::string("format=") + c.pixelFormat};
  args.insert(args.end(), c.encode.begin(), c.encode.end());
  args.push_back(file);
  testing_support::RunFfmpeg(args);
  return file;
}


class MovieBuffers : public testing::TestWithParam<WidthCase> {};

TEST_P(MovieBuffers, HoldEverythingLibswscaleWritesAtEveryWidth) {
  if (testing_support::BuiltWithAddressSanitizer()) {
    GTEST_SKIP() << "valgrind cannot run a program built with the address sanitizer; the "
                    "plain build runs this check";
  }
  std::string valgrind;
  try {
    valgrind = testing_support::FindProgram("valgrind");
  } catch (const std::exception&) {
    GTEST_SKIP() << "valgrind is not installed (tools/install-deps test installs it)";
  }
  const WidthCase& c = GetParam();
  TempDir folder;
  std::vector<std::string> args = {"--error-exitcode=1", "--quiet", MOVIE_READ_CHECK_PROGRAM};
  for (int height : c.heights) {
    for (int width : c.widths) args.push_back(MakeClip(folder, c, width, height));
  }
  testing_support::ProgramResult result = testing_support::RunProgram(valgrind, args);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // Every movie was read to its last frame, in every way.
  EXPECT_EQ(testing_support::Lines(result.out).size(), args.size() - 3) << result.out;
}

std::string CaseName(const testing::TestParamInfo<WidthCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Widths, MovieBuffers, testing::ValuesIn(Cases()), CaseName);

}  // namespace
