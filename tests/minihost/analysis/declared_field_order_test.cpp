/*
 * Checks the field order a file states about itself, as opposed to what its pixels show. The
 * file-based tests write small DPX files, images, image lists or movies into a temporary directory
 * of their own and then ask for the declared order by path. Two layers are covered: the DPX
 * reader, which can also answer that a file is not DPX at all, and the general query, which gives
 * unknown wherever nothing usable is declared. The rule that merges a movie frame's order with its
 * stream's is checked on plain values, without files.
 */
#include "minihost/analysis/declared_field_order.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "minihost/analysis/dpx_field_order.h"
#include "minihost/bmm/movie_stream.h"
#include "tests/support/image_files.h"
#include "tests/support/interlaced_clips.h"
#include "tests/support/temp_dir.h"

namespace {

using minihost::analysis::DeclaredFieldOrder;
using minihost::analysis::DeclaredFieldOrderOf;
using minihost::analysis::DpxDeclaredFieldOrder;
using minihost::analysis::FieldOrderName;
using testing_support::ClipWeave;
using testing_support::TempDir;

// A small DPX file written by OpenImageIO with the television header's interlace and field
// number set as given (negative: left undefined).
std::string WriteDpx(const std::filesystem::path& file, int interlace, int fieldNumber) {
  OIIO::ImageSpec spec(8, 6, 3, OIIO::TypeDesc::UINT16);
  if (interlace >= 0) spec.attribute("dpx:Interlace", interlace);
  if (fieldNumber >= 0) spec.attribute("dpx:FieldNumber", fieldNumber);
  // write_image reads 8 * 6 * 3 = 144 contiguous values from this buffer, so its size must follow
  // the spec above.
  std::vector<uint16_t> pixels(8 * 6 * 3, 30000);
  auto out = OIIO::ImageOutput::create(file.string());
  // The order matters: create gives null when there is no writer for the name, so that is tested
  // before open. Closing counts as part of writing, and any failure throws, so no test goes on to
  // read a partial file.
  if (!out || !out->open(file.string(), spec) ||
      !out->write_image(OIIO::TypeDesc::UINT16, pixels.data()) || !out->close()) {
    throw std::runtime_error("cannot write " + file.string());
  }
  return file.string();
}

// At a missing file or past its end get() returns -1, which becomes 255 here and so matches none
// of the values 0 to 3 that these tests write.
uint8_t ByteAt(const std::string& file, size_t offset) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  return static_cast<uint8_t>(in.get());
}

// Field number 1 stands for even first and 2 for odd first, but only when interlace is 1. With
// interlace 0 the field number is ignored, so {0, 1} is still progressive.
TEST(DpxFieldOrder, FollowsTheTelevisionHeader) {
  const struct {
    int interlace;
    int fieldNumber;
    DeclaredFieldOrder expected;
  } cases[] = {
      {-1, -1, DeclaredFieldOrder::kUnknown},  // OpenImageIO leaves both undefined
      {0, -1, DeclaredFieldOrder::kProgressive},
      {0, 1, DeclaredFieldOrder::kProgressive},
      {1, 1, DeclaredFieldOrder::kEven},
      {1, 2, DeclaredFieldOrder::kOdd},
      {1, -1, DeclaredFieldOrder::kUnknown},  // interlaced, but which field first is not said
      {1, 0, DeclaredFieldOrder::kUnknown},
      {1, 3, DeclaredFieldOrder::kUnknown},
      {2, 1, DeclaredFieldOrder::kUnknown},  // no interlace of that number
  };
  TempDir dir;
  for (const auto& c : cases) {
    std::string file = WriteDpx(dir.File("f.dpx"), c.interlace, c.fieldNumber);
    // The header holds what was asked, where the reader looks.
    if (c.interlace >= 0) {
      // A wrong byte ends the whole test, since the expectation below would then say nothing about
      // the reader.
      ASSERT_EQ(ByteAt(file, minihost::analysis::kDpxInterlaceOffset), c.interlace);
    }
    if (c.fieldNumber >= 0) {
      ASSERT_EQ(ByteAt(file, minihost::analysis::kDpxFieldNumberOffset), c.fieldNumber);
    }
    // Comparing names rather than enum values makes a failure print words; the std::string on one
    // side makes it a comparison of text.
    EXPECT_EQ(FieldOrderName(DeclaredFieldOrderOf(file)), std::string(FieldOrderName(c.expected)))
        << "interlace " << c.interlace << ", field number " << c.fieldNumber;
  }
}

TEST(DpxFieldOrder, OtherFilesAreNotDpx) {
  TempDir dir;
  EXPECT_FALSE(DpxDeclaredFieldOrder(
      testing_support::WriteSolidImage(dir.File("a.png"), {4, 4, 3, 8}, {1, 2, 3, 0})));
  // The extension does not make a file DPX: this one has the name but only two bytes of content.
  EXPECT_FALSE(DpxDeclaredFieldOrder(testing_support::WriteBytes(dir.File("b.dpx"), {'S', 'D'})));
  EXPECT_FALSE(DpxDeclaredFieldOrder(dir.File("missing.dpx")));
}

TEST(DpxFieldOrder, AHeaderCutShortDeclaresNothing) {
  TempDir dir;
  std::string file = WriteDpx(dir.File("f.dpx"), 1, 2);
  // The file now ends just before the interlace byte. It still counts as DPX, so the result holds
  // a value, unknown, unlike the empty results of the test above.
  std::filesystem::resize_file(file, minihost::analysis::kDpxInterlaceOffset);
  EXPECT_EQ(DpxDeclaredFieldOrder(file), DeclaredFieldOrder::kUnknown);
}

TEST(DeclaredFieldOrder, AnImageListDeclaresWhatItsFirstImageDeclares) {
  TempDir dir;
  WriteDpx(dir.File("a.dpx"), 1, 2);
  WriteDpx(dir.File("b.dpx"), 1, 1);
  std::string list = testing_support::WriteTextLines(dir.File("l.ifl"), {"; fields", "a.dpx", "b.dpx"});
  // The comment line is skipped and a.dpx, with field number 2, gives odd. Taking the last image
  // instead would give even.
  EXPECT_EQ(DeclaredFieldOrderOf(list), DeclaredFieldOrder::kOdd);
  EXPECT_EQ(DeclaredFieldOrderOf(testing_support::WriteTextLines(dir.File("e.ifl"), {";"})),
            DeclaredFieldOrder::kUnknown);
}

TEST(DeclaredFieldOrder, MoviesDeclareWhatTheirContainerKeeps) {
  const struct {
    const char* file;
    const char* ffmpegOrder;
    DeclaredFieldOrder expected;
  } cases[] = {
      {"tt.mkv", "tt", DeclaredFieldOrder::kEven},
      {"bb.mkv", "bb", DeclaredFieldOrder::kOdd},
      {"p.mkv", "progressive", DeclaredFieldOrder::kProgressive},
      {"bb.mov", "bb", DeclaredFieldOrder::kOdd},
      // As FFmpeg's command line writes top first and bottom first.
      {"tb.mkv", "tb", DeclaredFieldOrder::kEven},
      {"bt.mov", "bt", DeclaredFieldOrder::kOdd},
      {"tb.mov", "tb", DeclaredFieldOrder::kEven},
      {"bt.mkv", "bt", DeclaredFieldOrder::kOdd},
      // Told nothing, ffmpeg marks frames read from whole images as progressive.
      {"none.mkv", "", DeclaredFieldOrder::kProgressive},
      // AVI has nowhere to keep it.
      {"tt.avi", "tt", DeclaredFieldOrder::kUnknown},
  };
  TempDir dir;
  for (const auto& c : cases) {
    // The frames are woven even first in every case, so the rows that expect odd can only pass if
    // the order comes from the file's tags and not from its pixels.
    std::string movie = testing_support::WriteInterlacedMovie(dir.File(c.file), {32, 24, 3, 8},
                                                              ClipWeave::kEvenFirst, c.ffmpegOrder);
    EXPECT_EQ(FieldOrderName(DeclaredFieldOrderOf(movie)), std::string(FieldOrderName(c.expected)))
        << c.file;
  }
}

TEST(DeclaredFieldOrder, AnInterlacedFrameComesBeforeTheStreamAndTheStreamBeforeAWholeFrame) {
  using D = DeclaredFieldOrder;
  const struct {
    DeclaredFieldOrder frame;
    DeclaredFieldOrder stream;
    DeclaredFieldOrder expected;
  } cases[] = {
      {D::kEven, D::kOdd, D::kEven},
      {D::kOdd, D::kEven, D::kOdd},
      {D::kOdd, D::kProgressive, D::kOdd},
      {D::kEven, D::kUnknown, D::kEven},
      // A frame coded whole may hold woven fields: the stream tells.
      {D::kProgressive, D::kOdd, D::kOdd},
      {D::kProgressive, D::kUnknown, D::kProgressive},
      {D::kUnknown, D::kEven, D::kEven},
      {D::kUnknown, D::kProgressive, D::kProgressive},
      {D::kUnknown, D::kUnknown, D::kUnknown},
  };
  // An even or odd frame wins outright. Otherwise a known stream order is taken, and the frame's
  // own value remains only when the stream is unknown.
  for (const auto& c : cases) {
    EXPECT_EQ(FieldOrderName(minihost::bmm::CombinedFieldOrder(c.frame, c.stream)),
              std::string(FieldOrderName(c.expected)))
        << "frame " << FieldOrderName(c.frame) << ", stream " << FieldOrderName(c.stream);
  }
}

TEST(DeclaredFieldOrder, FormatsWithoutFieldsDeclareNothing) {
  TempDir dir;
  for (const char* name : {"a.png", "a.tif", "a.tga", "a.exr"}) {
    std::string file =
        testing_support::WriteSolidImage(dir.File(name), {4, 4, 3, 8}, {1, 2, 3, 0});
    EXPECT_EQ(DeclaredFieldOrderOf(file), DeclaredFieldOrder::kUnknown) << name;
  }
  // A missing file gives the same answer as a file that declares nothing, so callers cannot tell
  // the two apart by this value.
  EXPECT_EQ(DeclaredFieldOrderOf(dir.File("missing.mkv")), DeclaredFieldOrder::kUnknown);
}

}  // namespace
