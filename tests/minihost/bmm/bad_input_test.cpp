// Files the manager must refuse: each answers its status and an error text naming the file and
// the reason, shows the error once unless silent, and allocates nothing large.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "minihost/bmm/image_limits.h"
#include "tests/minihost/bmm/bmm_fixtures.h"

namespace bmm_tests {
namespace {

namespace fs = std::filesystem;
using testing_support::ChannelValues;
using testing_support::TempDir;

// The largest 16-bit value, 255 * 257, expected as the alpha of a picture whose file has only
// three channels.
constexpr uint16_t kOpaque = 65535;

std::vector<uint8_t> FileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Neighbouring pixels share no pattern, so the picture compresses badly and a cut halfway falls
// well inside its pixel data. The unsigned products wrap, which is well defined. Pixel (1, 0)
// hashes to 0x0466F45D and gets red 0x5D, green 0xF4 and blue 0x66; the fourth value is 0 because
// the file has three channels.
std::string Noise(const fs::path& file, int width, int height) {
  return testing_support::WriteImage(file, {width, height, 3, 8}, [](int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    return ChannelValues{static_cast<uint16_t>(h & 0xFF), static_cast<uint16_t>((h >> 8) & 0xFF),
                         static_cast<uint16_t>((h >> 16) & 0xFF), 0};
  });
}

// The first part of a valid file: its header intact, its pixel data cut off.
std::string Truncated(const fs::path& file, const std::string& source, double keep) {
  // The source is read whole before anything is written, and the kept size is rounded down: 1001
  // bytes at 0.5 leave 500.
  std::vector<uint8_t> bytes = FileBytes(source);
  bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * keep));
  return testing_support::WriteBytes(file, bytes);
}

// The bytes run 3, 10, 17 and so on, wrapping after 255 to 6, and match no image signature. The
// same bytes are written under several extensions, so differing answers to them come from the
// extension alone.
std::string Garbage(const fs::path& file) {
  std::vector<uint8_t> bytes(300);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return testing_support::WriteBytes(file, bytes);
}

std::string Solid(const fs::path& file) {
  return testing_support::WriteSolidImage(file, {4, 4, 3, 8}, {1, 2, 3, 0});
}

// One refused file and the answer expected for it. The name becomes part of the test's name, so it
// must be letters and digits only and unique within its suite. Cases are built when the tests are
// registered, so make only runs later, inside the test, in that test's own folder.
struct BadCase {
  const char* name;
  // Makes the file in the folder and answers the name to load.
  std::function<std::string(const TempDir&)> make;
  BitmapStatus status;
  // Text the error must hold besides the file name.
  const char* reason;
  // The name that the error text names, when not the one loaded.
  const char* namedFile = nullptr;
};

std::vector<BadCase> BadCases() {
  using D = const TempDir&;
  return {
      {"EmptyName", [](D) { return std::string(); }, kBmmNoFile, "no file name"},
      {"MissingFile", [](D d) { return d.File("missing.png"); }, kBmmNoFile, "not found"},
      {"MissingFolder", [](D d) { return d.File("nowhere/missing.png"); }, kBmmNoFile, "not found"},
      {"Folder", [](D d) { return d.Path().string(); }, kBmmUnreadable, "folder"},
      {"ZeroBytes", [](D d) { return testing_support::WriteBytes(d.Path() / "zero.png", {}); },
       kBmmBadFile, "empty file"},
      {"GarbagePng", [](D d) { return Garbage(d.Path() / "garbage.png"); }, kBmmBadFile, "damaged"},
      {"GarbageJpeg", [](D d) { return Garbage(d.Path() / "garbage.jpg"); }, kBmmBadFile,
       "damaged"},
      {"GarbageExr", [](D d) { return Garbage(d.Path() / "garbage.exr"); }, kBmmBadFile,
       "damaged"},
      {"GarbageUnknownFormat", [](D d) { return Garbage(d.Path() / "garbage.xyz"); },
       kBmmUnsupported, "not an image format"},
      {"TruncatedPng",
       [](D d) {
         return Truncated(d.Path() / "cut.png", Noise(d.Path() / "whole.png", 64, 64), 0.5);
       },
       kBmmBadFile, "truncated"},
      {"PngCutInHeader",
       [](D d) {
         // A PNG's signature and IHDR chunk take 33 bytes. A tenth of the file ends inside them as
         // long as the whole is under 330 bytes, which 8 x 8 pixels keep it to; a larger picture
         // would turn this into another truncated case.
         return Truncated(d.Path() / "cut.png", Noise(d.Path() / "whole.png", 8, 8), 0.1);
       },
       kBmmBadFile, "damaged"},
      {"TruncatedTiff",
       [](D d) {
         return Truncated(d.Path() / "cut.tif", Noise(d.Path() / "whole.tif", 64, 64), 0.5);
       },
       kBmmBadFile, "truncated"},
      {"TruncatedJpeg",
       [](D d) {
         return Truncated(d.Path() / "cut.jpg", Noise(d.Path() / "whole.jpg", 64, 64), 0.5);
       },
       kBmmBadFile, "damaged"},
      {"TruncatedExr",
       [](D d) {
         return Truncated(d.Path() / "cut.exr", Noise(d.Path() / "whole.exr", 64, 64), 0.5);
       },
       kBmmBadFile, "damaged"},
      {"PngClaiming100000Square",
       [](D d) {
         // The product is 10,000,000,000 pixels, which in 32 bits would wrap to 1,410,065,408, so
         // the size has to be judged in wider arithmetic or side by side.
         return testing_support::WriteSizeClaimingPng(d.Path() / "huge.png", 100000, 100000);
       },
       kBmmTooLarge, "100000 x 100000"},
      {"PngTooWide",
       [](D d) { return testing_support::WriteSizeClaimingPng(d.Path() / "wide.png", 20000, 2); },
       kBmmTooLarge, "exceeds the limit"},
      {"PngTooManyPixels",
       [](D d) {
         // Each side is half the 20000 refused in the case above, but together they make 100
         // million pixels: this case is about the area, the other about one side.
         return testing_support::WriteSizeClaimingPng(d.Path() / "many.png", 10000, 10000);
       },
       kBmmTooLarge, "exceeds the limit"},
      {"TgaClaimingMaximumSize",
       [](D d) {
         // 65535 is the most a TGA header's 16-bit size fields can hold. The area, 4,294,836,225,
         // still fits an unsigned 32-bit integer but not a signed one.
         return testing_support::WriteSizeClaimingTga(d.Path() / "huge.tga", 65535, 65535);
       },
       kBmmTooLarge, "65535 x 65535"},
      {"PngClaimingZeroSize",
       [](D d) { return testing_support::WriteSizeClaimingPng(d.Path() / "zero.png", 0, 0); },
       kBmmBadFile, "damaged"},
      {"TgaClaimingZeroSize",
       [](D d) { return testing_support::WriteSizeClaimingTga(d.Path() / "zero.tga", 0, 0); },
       kBmmBadFile, "declares no pixels"},
  };
}

class BadFileTest : public testing::TestWithParam<BadCase> {};

TEST_P(BadFileTest, AnswersItsStatusAndNamesTheFile) {
  const BadCase& c = GetParam();
  TempDir dir;
  std::string name = c.make(dir);
  // Has to exist before the load, so that the error shown during it is collected.
  ShownErrors errors;
  // The image libraries' own complaints reach the error text, never standard error.
  testing::internal::CaptureStderr();
  Loaded loaded = Load(name);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(loaded.bitmap, nullptr);
  EXPECT_EQ(loaded.status, c.status);
  std::string error = TheManager->LastError();
  std::string named = c.namedFile != nullptr ? dir.File(c.namedFile) : name;
  const size_t namedAt = error.find(named);
  EXPECT_NE(namedAt, std::string::npos) << error;
  // An empty name is found at every position, so the search for a second mention would always
  // succeed for EmptyName; the check above passes trivially there too.
  if (!named.empty()) {
    EXPECT_EQ(error.find(named, namedAt + 1), std::string::npos) << "named twice: " << error;
  }
  EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  // Stops the test on a wrong count, because the next line reads the first element.
  ASSERT_EQ(errors.shown.size(), 1u);
  EXPECT_EQ(errors.shown[0], error);
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, testing::ValuesIn(BadCases()),
                         [](const testing::TestParamInfo<BadCase>& param) {
                           return std::string(param.param.name);
                         });

// Image lists that cannot be shown: the list is named, with the line at fault where there is
// one.
std::vector<BadCase> BadListCases() {
  using D = const TempDir&;
  // Writes a good a.png beside the list, so a case fails only for the line it is about. The list
  // is always list.ifl, the name the self-naming cases rely on.
  auto list = [](D d, std::vector<std::string> lines) {
    Solid(d.Path() / "a.png");
    return testing_support::WriteTextLines(d.Path() / "list.ifl", lines);
  };
  // The makers capture by value because they run after this function has returned.
  // RepeatCountBeyond32Bits uses 2^32 + 1, which cut to 32 bits would pass as a harmless count of
  // 1.
  return {
      {"EmptyList", [=](D d) { return list(d, {}); }, kBmmBadFile, "names no image"},
      {"OnlyCommentsAndBlanks",
       [=](D d) {
         return list(d, {"; nothing", "", "   ", ";a.png"});
       },
       kBmmBadFile, "names no image"},
      {"NamesItself",
       [=](D d) {
         return list(d, {"a.png", "list.ifl"});
       },
       kBmmBadFile, "line 2 names the list itself"},
      {"NamesItselfByAnotherPath", [=](D d) { return list(d, {"./list.ifl 3"}); }, kBmmBadFile,
       "line 1 names the list itself"},
      {"NamesAnotherList",
       [=](D d) {
         // No other.IFL is created, so the refusal must come from the extension, in whatever case
         // it is written, before the file is looked for.
         return list(d, {"a.png", "other.IFL"});
       },
       kBmmUnsupported, "line 2 names another image list"},
      {"NamesAMissingFile",
       [=](D d) {
         return list(d, {"a.png", "; x", "gone.png 2"});
       },
       kBmmBadFile, "line 3 names a file that cannot be read"},
      {"RepeatCountZero", [=](D d) { return list(d, {"a.png 0"}); }, kBmmBadFile,
       "repeat count of 0"},
      {"RepeatCountBeyond64Bits", [=](D d) { return list(d, {"a.png 99999999999999999999999"}); },
       kBmmTooLarge, "line 1 has a repeat count above"},
      {"RepeatCountBeyond32Bits", [=](D d) { return list(d, {"a.png 4294967297"}); }, kBmmTooLarge,
       "repeat count above"},
      {"RepeatCountsSummingBeyondTheLimit",
       [=](D d) {
         // Each count alone is below 16777216; only their sum, 20000000, goes over, so the total
         // must be checked as well as each line.
         return list(d, {"a.png 10000000", "a.png 10000000"});
       },
       kBmmTooLarge, "more than 16777216 frames"},
      {"FirstImageDamaged",
       [=](D d) {
         Garbage(d.Path() / "bad.png");
         return list(d, {"bad.png", "a.png"});
       },
       kBmmBadFile, "its first image cannot be read"},
      {"ListLargerThanTheLimit",
       [=](D d) {
         std::ofstream out(d.Path() / "list.ifl", std::ios::binary);
         // Each line is 1024 bytes with its newline, and the loop's <= writes one line more than
         // fits: a limit of 1048576 bytes would give 1025 lines. All are comments, so a list that
         // was read anyway would fail with "names no image" instead.
         std::string line(1023, ';');
         line += '\n';
         for (int64_t i = 0; i <= minihost::bmm::kMaxImageListBytes / 1024; ++i) out << line;
         return d.File("list.ifl");
       },
       kBmmTooLarge, "image list larger than"},
  };
}

INSTANTIATE_TEST_SUITE_P(Lists, BadFileTest, testing::ValuesIn(BadListCases()),
                         [](const testing::TestParamInfo<BadCase>& param) {
                           return std::string(param.param.name);
                         });

// The peak of the whole process so far, which never falls; Linux reports it in kilobytes. A
// difference between two calls therefore shows only growth past the earlier peak.
long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A header claiming a huge image is refused from the header alone: quickly and without the
// memory its pixels would take.
TEST(AbsurdSizeTest, IsRefusedBeforeAnyPixelMemory) {
  // Even at one byte a pixel the PNG would need about 10 GB, so 64 MB leaves room for ordinary
  // allocations while still catching a pixel buffer.
  constexpr long kMaxGrowthKilobytes = 64 * 1024;
  constexpr auto kMaxTime = std::chrono::seconds(2);
  TempDir dir;
  std::string png = testing_support::WriteSizeClaimingPng(dir.Path() / "huge.png", 100000, 100000);
  std::string tga = testing_support::WriteSizeClaimingTga(dir.Path() / "huge.tga", 65535, 65535);
  // Reaches the oversized PNG through a list, which must answer the image's own status, too large,
  // rather than a bad list.
  std::string list = testing_support::WriteTextLines(dir.Path() / "l.ifl", {"huge.png 5"});
  ShownErrors errors;
  // Taken after the files are written, so that making them counts neither as memory nor as time.
  long before = PeakResidentKilobytes();
  auto start = std::chrono::steady_clock::now();
  for (const std::string& file : {png, tga, list}) {
    SCOPED_TRACE(file);
    Loaded loaded = Load(file);
    EXPECT_EQ(loaded.bitmap, nullptr);
    EXPECT_EQ(loaded.status, kBmmTooLarge);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, kMaxTime);
  EXPECT_LT(PeakResidentKilobytes() - before, kMaxGrowthKilobytes);
}

// A frame of a list that has gone or is damaged since it was last shown: the move fails, every
// pixel is 0 so nothing of the frame before survives, and the next good frame reads normally.
TEST(UnreadableFrameTest, AnswersNonZeroAndLeavesEveryPixelZero) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
  };
  const Case cases[] = {
      {"Removed", [](const fs::path& f) { fs::remove(f); }},
      {"Damaged", [](const fs::path& f) { Garbage(f); }},
      {"Truncated",
       [](const fs::path& f) {
         std::string whole = Noise(f.parent_path() / "whole.png", 4, 4);
         Truncated(f, whole, 0.6);
       }},
      {"Emptied", [](const fs::path& f) { testing_support::WriteBytes(f, {}); }},
      {"TooLarge",
       [](const fs::path& f) { testing_support::WriteSizeClaimingPng(f, 30000, 30000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testing_support::WriteSolidImage(dir.Path() / "a.png", {4, 4, 3, 8}, {200, 100, 50, 0});
    testing_support::WriteSolidImage(dir.Path() / "b.png", {4, 4, 3, 8}, {10, 20, 30, 0});
    // Frame 0 is a.png, frames 1 and 2 are both b.png. Showing frame 1, spoiling the file and then
    // moving to frame 2 proves that the pixels kept from frame 1 are not reused for a file that
    // has changed.
    std::string list = testing_support::WriteTextLines(dir.Path() / "l.ifl", {"a.png", "b.png 2"});
    Loaded loaded = Load(list);
    ASSERT_NE(loaded.bitmap, nullptr) << TheManager->LastError();
    ASSERT_EQ(GoTo(loaded, 1), kBmmOk);  // shown once already: decoded and kept
    c.spoil(dir.Path() / "b.png");
    ShownErrors errors;
    // Silent mode keeps the error from being shown, yet its text must still be there for
    // LastError.
    TheManager->SetSilentMode(1);
    BitmapStatus status = GoTo(loaded, 2);
    EXPECT_EQ(status, kBmmBadFrame);
    // The empty value means 0 in all four channels, alpha included, unlike a good frame of these
    // files, which is opaque.
    EXPECT_TRUE(AllPixelsAre(*loaded.bitmap, {}));
    std::string error = TheManager->LastError();
    EXPECT_NE(error.find("frame 2 of " + list), std::string::npos) << error;
    EXPECT_NE(error.find(dir.File("b.png")), std::string::npos) << error;
    EXPECT_TRUE(errors.shown.empty());
    ASSERT_EQ(GoTo(loaded, 0), kBmmOk);
    // 8-bit values widen to 16 bits by 257, so that 255 becomes 65535; red 200 reads as 51400.
    EXPECT_TRUE(AllPixelsAre(*loaded.bitmap, {200 * 257, 100 * 257, 50 * 257, kOpaque}));
  }
}

}  // namespace
}  // namespace bmm_tests
