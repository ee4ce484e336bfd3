// The byte array of compiled resources: what is written is read back unchanged, and damaged
// arrays are refused with an error instead of being read past their end.
#include "minihost/compiled_resources/resource_blob.h"

#include <gtest/gtest.h>

#include <cstring>

namespace minihost {
namespace {

constexpr size_t kTotalLengthOffset = 8;

DialogControl Control(int id, const char* windowClass, const char* text, uint32_t style) {
  DialogControl control;
  control.id = id;
  control.windowClass = windowClass;
  control.text = text;
  control.x = id % 7;
  control.y = -3;
  control.width = 40;
  control.height = 12;
  control.style = style;
  control.exStyle = 0x200;
  return control;
}

// Something in every field, texts with a zero byte and high bytes included.
CompiledResources SampleResources() {
  CompiledResources resources;
  resources.strings[1] = "one";
  resources.strings[65535] = "";
  resources.strings[30452] = std::string("with\0zero\xff", 10);

  DialogTemplate page;
  page.id = 1040;
  page.x = 1;
  page.y = 2;
  page.width = 217;
  page.height = 112;
  page.style = 0x50000040;
  page.exStyle = 0x10000;
  page.caption = "Caption";
  page.fontName = "MS Sans Serif";
  page.fontSize = 8;
  page.controls = {Control(1033, "BUTTON", "", 0x50010000),
                   Control(-1, "STATIC", "Bitmap:", 0x50020000),
                   Control(1123, "SpinnerControl", "", 0x50000000)};
  resources.dialogs[page.id] = page;
  DialogTemplate empty;
  empty.id = 7;
  resources.dialogs[empty.id] = empty;

  VersionInfo& version = resources.version;
  const uint16_t fileVersion[4] = {1, 0, 0, 1};
  const uint16_t productVersion[4] = {65535, 2, 3, 4};
  std::memcpy(version.fileVersion, fileVersion, sizeof fileVersion);
  std::memcpy(version.productVersion, productVersion, sizeof productVersion);
  version.fileFlagsMask = 0x3F;
  version.fileFlags = 0x2;
  version.fileOS = 0x40004;
  version.fileType = 2;
  version.fileSubtype = 0xFFFFFFFF;
  version.stringBlock = "040904b0";
  version.strings = {{"FileDescription", "mtl"}, {"FileVersion", "0.9"}};
  return resources;
}

void SetTotal(std::vector<unsigned char>& blob, uint32_t total) {
  for (int i = 0; i < 4; ++i) {
    blob[kTotalLengthOffset + static_cast<size_t>(i)] =
        static_cast<unsigned char>((total >> (8 * i)) & 0xFF);
  }
}

TEST(ResourceBlob, RoundTripKeepsEveryField) {
  const CompiledResources resources = SampleResources();
  const std::vector<unsigned char> blob = SerializeResources(resources);
  std::string error;
  const std::optional<CompiledResources> back = ParseResources(blob.data(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, resources);
  const std::optional<CompiledResources> sized = ParseResources(blob.data(), blob.size(), &error);
  ASSERT_TRUE(sized) << error;
  EXPECT_EQ(*sized, resources);
}

TEST(ResourceBlob, EmptyResourcesRoundTrip) {
  const std::vector<unsigned char> blob = SerializeResources(CompiledResources{});
  std::string error;
  const std::optional<CompiledResources> back = ParseResources(blob.data(), blob.size(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, CompiledResources{});
}

TEST(ResourceBlob, StartsWithMagicAndTotalLength) {
  const std::vector<unsigned char> blob = SerializeResources(SampleResources());
  ASSERT_GE(blob.size(), 12u);
  EXPECT_EQ(std::string(blob.begin(), blob.begin() + 4), "MHRC");
  const uint32_t total = blob[8] | (blob[9] << 8) | (blob[10] << 16) |
                         (static_cast<uint32_t>(blob[11]) << 24);
  EXPECT_EQ(total, blob.size());
}

// A copy cut off after any number of bytes: the sized reader must notice, reading only the
// bytes it was given (the copy is exactly that long, so a sanitizer sees any overrun).
TEST(ResourceBlob, CopyCutOffAtEveryByteIsRefused) {
  const std::vector<unsigned char> blob = SerializeResources(SampleResources());
  for (size_t size = 0; size < blob.size(); ++size) {
    const std::vector<unsigned char> cut(blob.begin(), blob.begin() + static_cast<long>(size));
    std::string error;
    EXPECT_FALSE(ParseResources(size ? cut.data() : blob.data(), size, &error)) << size;
    EXPECT_FALSE(error.empty()) << size;
  }
}

// An array whose own total was written short: every length inside must be checked against
// the total, whichever field the cut falls in.
TEST(ResourceBlob, DeclaredTotalShortOfTheContentIsRefused) {
  const std::vector<unsigned char> blob = SerializeResources(SampleResources());
  for (size_t total = 0; total < blob.size(); ++total) {
    std::vector<unsigned char> damaged(blob.begin(), blob.begin() + static_cast<long>(
                                                         std::max<size_t>(total, 12)));
    SetTotal(damaged, static_cast<uint32_t>(total));
    std::string error;
    EXPECT_FALSE(ParseResources(damaged.data(), &error)) << total;
    EXPECT_FALSE(error.empty()) << total;
  }
}

TEST(ResourceBlob, DamagedHeadersAreRefused) {
  const std::vector<unsigned char> good = SerializeResources(SampleResources());
  struct Case {
    const char* name;
    size_t offset;
    unsigned char value;
  };
  const Case cases[] = {
      {"wrong magic", 0, 'X'},
      {"wrong magic, last byte", 3, 'c'},
      {"unknown format version", 4, 2},
      {"total beyond the bytes", kTotalLengthOffset + 3, 0x7F},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> damaged = good;
    damaged[c.offset] = c.value;
    std::string error;
    EXPECT_FALSE(ParseResources(damaged.data(), damaged.size(), &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  std::string error;
  EXPECT_FALSE(ParseResources(nullptr, &error));
  EXPECT_FALSE(ParseResources(nullptr, 0, &error));
}

TEST(ResourceBlob, BytesBeyondTheLastSectionAreRefused) {
  std::vector<unsigned char> blob = SerializeResources(SampleResources());
  blob.push_back(0);
  SetTotal(blob, static_cast<uint32_t>(blob.size()));
  std::string error;
  EXPECT_FALSE(ParseResources(blob.data(), blob.size(), &error));
  EXPECT_NE(error.find("unexpected bytes"), std::string::npos) << error;
}

// The string count is the first field of the first section; a count far beyond what the bytes
// can hold must be refused before anything is read or allocated for it.
TEST(ResourceBlob, HugeCountIsRefused) {
  std::vector<unsigned char> blob = SerializeResources(SampleResources());
  constexpr size_t kStringCountOffset = 16;  // header, then the section's length
  for (size_t i = 0; i < 4; ++i) blob[kStringCountOffset + i] = 0xFF;
  std::string error;
  EXPECT_FALSE(ParseResources(blob.data(), blob.size(), &error));
  EXPECT_NE(error.find("count"), std::string::npos) << error;
}

TEST(ResourceBlob, DuplicateRowsAreRefused) {
  // Two string entries with the same row, written by hand after the header.
  CompiledResources resources;
  resources.strings[5] = "a";
  resources.strings[6] = "b";
  std::vector<unsigned char> blob = SerializeResources(resources);
  // Entries start after header (12), section length (4) and count (4): row 5, length 1, "a".
  constexpr size_t kSecondRowOffset = 12 + 4 + 4 + 4 + 4 + 1;
  ASSERT_EQ(blob[kSecondRowOffset], 6);
  blob[kSecondRowOffset] = 5;
  std::string error;
  EXPECT_FALSE(ParseResources(blob.data(), blob.size(), &error));
  EXPECT_NE(error.find("twice"), std::string::npos) << error;
}

}  // namespace
}  // namespace minihost
