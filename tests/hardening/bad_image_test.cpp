// Images the texture cannot show: each load answers the bitmap manager's status with a one-line
// error naming the file and the reason, leaves the texture without a bitmap (its lookups give
// the no-image colour), and the same texture then shows a sound image exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/hardening/hardening_fixtures.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/texture_probe.h"

namespace hardening_tests {
namespace {

namespace fs = std::filesystem;
using testing_support::ChannelValues;
using testing_support::TempDir;

constexpr int kSide = 4;
constexpr int kNoiseSide = 64;

ChannelValues Pattern(int x, int y) {
  return {static_cast<uint16_t>(30 * x + 20), static_cast<uint16_t>(60 * y + 3),
          static_cast<uint16_t>(11 * x * y), 0};
}

// A valid image of noise (which compresses badly, so that cutting it loses pixel data) cut to
// the given share of its bytes.
std::string CutImage(const TempDir& dir, const std::string& extension, double keep) {
  std::string whole = testing_support::WriteImage(
      dir.Path() / ("whole." + extension), {kNoiseSide, kNoiseSide, 3, 8}, [](int x, int y) {
        uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
        return ChannelValues{static_cast<uint16_t>(h & 0xFF), static_cast<uint16_t>(h >> 8 & 0xFF),
                             static_cast<uint16_t>(h >> 16 & 0xFF), 0};
      });
  std::ifstream in(whole, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * keep));
  return testing_support::WriteBytes(dir.Path() / ("cut." + extension), bytes);
}

// A sound DPX file whose header then declares about 1.3 GB of user data.
std::string DpxDeclaringHugeUserData(const TempDir& dir) {
  std::string file = testing_support::WriteImage(dir.Path() / "image.dpx", {kSide, kSide, 3, 8}, Pattern);
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  constexpr size_t kUserDataSizeOffset = 32;
  constexpr uint8_t kDeclared[] = {0x4D, 0x4D, 0x4D, 0xFF};  // the same in either byte order
  if (bytes.size() < kUserDataSizeOffset + 4) throw std::runtime_error("short DPX file " + file);
  std::copy(std::begin(kDeclared), std::end(kDeclared), bytes.begin() + kUserDataSizeOffset);
  return testing_support::WriteBytes(dir.Path() / "huge-user-data.dpx", bytes);
}

struct BadImage {
  const char* name;
  std::function<std::string(const TempDir&)> make;
  BitmapStatus status;
  const char* reason;  // text the error holds besides the file's name
};

std::vector<BadImage> BadImages() {
  using D = const TempDir&;
  return {
      {"TruncatedPng", [](D d) { return CutImage(d, "png", 0.5); }, kBmmBadFile, "truncated"},
      {"PngCutInItsHeader", [](D d) { return CutImage(d, "png", 0.02); }, kBmmBadFile, "truncated"},
      {"TruncatedTiff", [](D d) { return CutImage(d, "tif", 0.5); }, kBmmBadFile, "truncated"},
      {"TruncatedTarga", [](D d) { return CutImage(d, "tga", 0.5); }, kBmmBadFile, "truncated"},
      {"ZeroBytes", [](D d) { return testing_support::WriteBytes(d.Path() / "zero.png", {}); },
       kBmmBadFile, "empty file"},
      {"PngDeclaringZeroSize",
       [](D d) { return testing_support::WriteSizeClaimingPng(d.Path() / "zero-size.png", 0, 0); },
       kBmmBadFile, "damaged"},
      {"PngDeclaring100000Square",
       [](D d) { return testing_support::WriteSizeClaimingPng(d.Path() / "huge.png", 100000, 100000); },
       kBmmTooLarge, "100000 x 100000"},
      {"TargaDeclaringTheLargestSize",
       [](D d) { return testing_support::WriteSizeClaimingTga(d.Path() / "huge.tga", 65535, 65535); },
       kBmmTooLarge, "65535 x 65535"},
      {"DpxDeclaringHugeUserData", DpxDeclaringHugeUserData, kBmmBadFile,
       "bytes of user data in a file of"},
      // A sound IFF file is refused too: the format's reader is not safe with damaged ones.
      {"IffImage",
       [](D d) { return testing_support::WriteImage(d.Path() / "image.iff", {kSide, kSide, 3, 8}, Pattern); },
       kBmmUnsupported, "IFF images are not read"},
      {"RlaImage",
       [](D d) { return testing_support::WriteImage(d.Path() / "image.rla", {kSide, kSide, 3, 8}, Pattern); },
       kBmmUnsupported, "RLA images are not read"},
      // Cineon files are refused before their reader opens them, by name and by signature.
      {"DamagedCineonFile",
       [](D d) { return testing_support::WriteBytes(d.Path() / "scan.cin", {'n', 'o', 't', ' ', 'a', 'n', 'y'}); },
       kBmmUnsupported, "Cineon images are not read"},
      {"CineonSignatureUnderAnotherName",
       [](D d) {
         return testing_support::WriteBytes(d.Path() / "scan.png", {0x80, 0x2A, 0x5F, 0xD7, 0, 0, 0, 0});
       },
       kBmmUnsupported, "Cineon images are not read"},
      // Found by judging the reader, not the extension: an IFF file named as a PNG.
      {"IffImageNamedPng",
       [](D d) {
         std::string iff = testing_support::WriteImage(d.Path() / "image.iff", {kSide, kSide, 3, 8}, Pattern);
         fs::rename(iff, d.Path() / "image.png");
         return d.File("image.png");
       },
       kBmmUnsupported, "IFF images are not read"},
  };
}

class BadImageTest : public HardeningTest, public testing::WithParamInterface<BadImage> {};

TEST_P(BadImageTest, AnswersItsStatusAndLeavesTheTextureUsable) {
  const BadImage& c = GetParam();
  TempDir dir;
  const std::string bad = c.make(dir);
  const std::string good = testing_support::WriteImage(dir.Path() / "good.png", {kSide, kSide, 3, 8}, Pattern);
  minihost::scene::SceneRoots roots;
  VideoFieldMap* texture = AddTexture(roots);
  texture->SetFilterMode(kFilterNone);

  ExpectRefusedWithOneLine(*texture, bad, c.status, c.reason, kSide);

  texture->SetMapName(good.c_str());
  ASSERT_EQ(texture->LoadFrameForTime(0), kBmmOk) << TheManager->LastError();
  minihost::FrameImage shown = RenderFrame(*texture, kSide, kSide, 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      ChannelValues p = Pattern(x, y);
      EXPECT_FLOAT_EQ(shown.At(x, y).r, ChannelOf8Bit(p[0])) << x << "," << y;
      EXPECT_FLOAT_EQ(shown.At(x, y).g, ChannelOf8Bit(p[1])) << x << "," << y;
      EXPECT_FLOAT_EQ(shown.At(x, y).b, ChannelOf8Bit(p[2])) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BadImageTest, testing::ValuesIn(BadImages()),
                         [](const testing::TestParamInfo<BadImage>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace hardening_tests
