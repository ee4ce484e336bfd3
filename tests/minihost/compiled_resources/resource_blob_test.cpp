// The compiled resources a module carries: resource files that windres compiles from small
// scripts are read field by field (string blocks, both dialog layouts, the version resource),
// and damaged files and arrays are refused with an error instead of being read past their end.
#include "minihost/compiled_resources/resource_blob.h"

#include <gtest/gtest.h>

#include "tests/support/compiled_script.h"

namespace minihost {
namespace {

using testing_support::CompileScript;

// Window and control style bits as Windows defines them, kept here as numbers so that no Windows
// header is needed. kPushButton is 0 and adds no bit; it stands in the tables to show which button
// kind a row means.
constexpr uint32_t kChild = 0x40000000;
constexpr uint32_t kVisible = 0x10000000;
constexpr uint32_t kPopup = 0x80000000;
constexpr uint32_t kCaption = 0x00C00000;
constexpr uint32_t kTabStop = 0x00010000;
constexpr uint32_t kGroup = 0x00020000;
constexpr uint32_t kPushButton = 0x0;
constexpr uint32_t kAutoRadio = 0x9;
constexpr uint32_t kRightText = 0x2;

// Every kind of statement the host reads; the numbers are written out, so that the script needs
// no header.
const char* const kSampleScript = R"(
STRINGTABLE
BEGIN
    1     "one"
    17    "second block"
    30452 "Trelvane"
    65535 "last row"
    40000 L"caf\x00e9 \x20ac"
END

100 DIALOG DISCARDABLE 0, 0, 217, 112
STYLE 0x50000000
FONT 8, "MS Sans Serif"
BEGIN
    PUSHBUTTON      "", 1033, 34, 4, 178, 13, 0x00010000
    AUTORADIOBUTTON "Pyramidal", 1035, 19, 32, 50, 10, 0x00020000 | 0x00010000
    AUTORADIOBUTTON "None", 1037, 19, 55, 50, 10, NOT 0x00010000
    RTEXT           "v 1.16", -1, 185, 69, 21, 9, 0x00020000
    CONTROL         "", 1123, "SpinnerControl", 0x0, -5, 15, 11, 10
END

200 DIALOGEX 10, 20, 100, 50
STYLE 0x80000000 | 0x00C00000
EXSTYLE 0x00000080
CAPTION "Ex page"
FONT 9, "Tahoma", 700, 1, 0
BEGIN
    CONTROL "Edit me", 7, "EDIT", 0x00010000, 1, 2, 30, 12, 0x00000200
END

1 VERSIONINFO
 FILEVERSION 1,0,0,1
 PRODUCTVERSION 65535,2,3,4
 FILEFLAGSMASK 0x3fL
 FILEFLAGS 0x2L
 FILEOS 0x40004L
 FILETYPE 0x2L
 FILESUBTYPE 0x0L
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "040904b0"
        BEGIN
            VALUE "FileDescription", "mtl"
            VALUE "FileVersion", "0.9\0"
        END
    END
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x409, 1200
    END
END
)";

// The script is compiled at the first call and the bytes are kept for the later ones, so windres
// runs once for this sample in a test process. The reference is const: a test that damages the
// file works on a copy.
const std::vector<unsigned char>& SampleFile() {
  static const std::vector<unsigned char> file = CompileScript(kSampleScript);
  return file;
}

// A function that returns a value cannot use ASSERT, so a refused file is recorded as a failure
// with the reader's message and empty resources are returned; the calling test then goes on and
// compares against nothing.
CompiledResources ParseOrFail(const std::vector<unsigned char>& file) {
  std::string error;
  std::optional<CompiledResources> parsed = ParseResourceFile(file.data(), file.size(), &error);
  EXPECT_TRUE(parsed) << error;
  return parsed.value_or(CompiledResources{});
}

// A string block holds 16 rows and is numbered id / 16 + 1: row 1 is in block 1, 17 in block 2,
// 40000 is the first row of block 2501 and 65535 the last of block 4096. Comparing whole maps also
// checks that the unused rows filling up each block are not reported as empty strings.
TEST(ResourceFile, StringRowsByBlock) {
  const std::map<uint32_t, std::string> expected = {
      {1, "one"},
      {17, "second block"},
      {30452, "Trelvane"},
      {65535, "last row"},
      {40000, "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-16 comes back as UTF-8
  };
  EXPECT_EQ(ParseOrFail(SampleFile()).strings, expected);
}

TEST(ResourceFile, PlainDialogControlByControl) {
  const CompiledResources resources = ParseOrFail(SampleFile());
  // ASSERT rather than EXPECT: without the dialog, at(100) below would throw.
  ASSERT_EQ(resources.dialogs.count(100), 1u);
  const DialogTemplate& page = resources.dialogs.at(100);
  EXPECT_EQ(page.id, 100);
  // The parentheses around each std::array are needed because the preprocessor splits macro
  // arguments at commas inside braces.
  EXPECT_EQ((std::array{page.x, page.y, page.width, page.height}), (std::array{0, 0, 217, 112}));
  // The font bit that windres sets for FONT is not kept: the font is kept by name.
  EXPECT_EQ(page.style, kChild | kVisible);
  EXPECT_EQ(page.exStyle, 0u);
  EXPECT_EQ(page.caption, "");
  EXPECT_EQ(page.fontName, "MS Sans Serif");
  EXPECT_EQ(page.fontSize, 8);
  struct Expected {
    int id;
    const char* windowClass;
    const char* text;
    int x, y, width, height;
    uint32_t style;
  };
  // Controls come back as child and visible even where the script says neither, as in the last
  // row, whose style is written 0x0. Statements such as RTEXT come back as a window class plus
  // style bits, and NOT 0x00010000 leaves "None" without the tab stop. A plain template stores ids
  // and positions in 16 bits, so the -1 and the -5 check that they are read as signed.
  const Expected expected[] = {
      {1033, "BUTTON", "", 34, 4, 178, 13, kChild | kVisible | kPushButton | kTabStop},
      {1035, "BUTTON", "Pyramidal", 19, 32, 50, 10,
       kChild | kVisible | kAutoRadio | kGroup | kTabStop},
      {1037, "BUTTON", "None", 19, 55, 50, 10, kChild | kVisible | kAutoRadio},
      {-1, "STATIC", "v 1.16", 185, 69, 21, 9, kChild | kVisible | kRightText | kGroup},
      {1123, "SpinnerControl", "", -5, 15, 11, 10, kChild | kVisible},
  };
  // The sizes must agree before the loop, which indexes both lists with the same i.
  ASSERT_EQ(page.controls.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("control " + std::to_string(i));
    const DialogControl& got = page.controls[i];
    EXPECT_EQ(got.id, expected[i].id);
    EXPECT_EQ(got.windowClass, expected[i].windowClass);
    EXPECT_EQ(got.text, expected[i].text);
    EXPECT_EQ((std::array{got.x, got.y, got.width, got.height}),
              (std::array{expected[i].x, expected[i].y, expected[i].width, expected[i].height}));
    EXPECT_EQ(got.style, expected[i].style) << std::hex << got.style;
    EXPECT_EQ(got.exStyle, 0u);
  }
}

// An extended template has another layout: a control's extended style comes before its style,
// where a plain one has the style first. Both are set and differ here (0x200 and 0x00010000), so
// reading them in the wrong order shows.
TEST(ResourceFile, ExtendedDialog) {
  const CompiledResources resources = ParseOrFail(SampleFile());
  ASSERT_EQ(resources.dialogs.count(200), 1u);
  const DialogTemplate& page = resources.dialogs.at(200);
  EXPECT_EQ((std::array{page.x, page.y, page.width, page.height}), (std::array{10, 20, 100, 50}));
  // Just the two bits the script asks for are compared; the other bits of this page's style are
  // left open.
  EXPECT_EQ(page.style & (kPopup | kCaption), kPopup | kCaption) << std::hex << page.style;
  EXPECT_EQ(page.exStyle, 0x80u);
  EXPECT_EQ(page.caption, "Ex page");
  EXPECT_EQ(page.fontName, "Tahoma");
  EXPECT_EQ(page.fontSize, 9);
  ASSERT_EQ(page.controls.size(), 1u);
  const DialogControl& edit = page.controls[0];
  EXPECT_EQ(edit.id, 7);
  EXPECT_EQ(edit.windowClass, "EDIT");
  EXPECT_EQ(edit.text, "Edit me");
  EXPECT_EQ((std::array{edit.x, edit.y, edit.width, edit.height}), (std::array{1, 2, 30, 12}));
  EXPECT_EQ(edit.style, kChild | kVisible | kTabStop) << std::hex << edit.style;
  EXPECT_EQ(edit.exStyle, 0x200u);
}

// The fixed part packs each version into two 32-bit words with the earlier number in the high
// half, so 65535,2,3,4 is 0xFFFF0002 and 0x00030004. Four different numbers show swapped halves,
// which would read 2,65535,4,3, and 65535 shows a signed reading.
TEST(ResourceFile, VersionResource) {
  const VersionInfo version = ParseOrFail(SampleFile()).version;
  EXPECT_EQ(std::vector<uint16_t>(version.fileVersion, version.fileVersion + 4),
            (std::vector<uint16_t>{1, 0, 0, 1}));
  EXPECT_EQ(std::vector<uint16_t>(version.productVersion, version.productVersion + 4),
            (std::vector<uint16_t>{65535, 2, 3, 4}));
  EXPECT_EQ(version.fileFlagsMask, 0x3Fu);
  EXPECT_EQ(version.fileFlags, 0x2u);
  EXPECT_EQ(version.fileOS, 0x40004u);
  EXPECT_EQ(version.fileType, 2u);
  EXPECT_EQ(version.fileSubtype, 0u);
  EXPECT_EQ(version.stringBlock, "040904b0");
  // A text written with its own terminator is kept up to it.
  const std::map<std::string, std::string> texts = {{"FileDescription", "mtl"},
                                                    {"FileVersion", "0.9"}};
  EXPECT_EQ(version.strings, texts);
}

// windres refuses a script without resources; a file of the empty first entry alone holds
// nothing.
TEST(ResourceFile, FileWithoutResourcesHasNothing) {
  // 32 bytes are the whole first entry: a header of 32 bytes with a data size of 0.
  const std::vector<unsigned char> firstEntry(SampleFile().begin(), SampleFile().begin() + 32);
  EXPECT_EQ(ParseOrFail(firstEntry), CompiledResources{});
}

// A type the host has no use for is no error: the raw data entry leaves no trace in the result,
// and the string row from the same file is still read.
TEST(ResourceFile, OtherResourceTypesArePassedOver) {
  const CompiledResources resources =
      ParseOrFail(CompileScript("5 RCDATA { 1, 2, 3 }\nSTRINGTABLE { 3 \"three\" }\n"));
  EXPECT_EQ(resources.strings, (std::map<uint32_t, std::string>{{3, "three"}}));
  EXPECT_TRUE(resources.dialogs.empty());
}

// The same resource in two languages is one id twice: the host keeps one of each.
TEST(ResourceFile, RefusesWhatItCannotKeepApart) {
  // The reason is a part of the expected message, searched for below, so each script must fail for
  // its own cause and not merely fail.
  struct Case {
    const char* what;
    const char* script;
    const char* reason;
  };
  // Strings and dialogs are kept in maps by number, without the language, so a second entry with
  // the same number would hide or replace the first, and a dialog named by a text has no number to
  // be kept under. LANGUAGE 9, 1 and 7, 1 make two separate entries out of one id.
  const Case cases[] = {
      {"one dialog in two languages",
       "LANGUAGE 9, 1\n5 DIALOG 0, 0, 1, 1 {}\nLANGUAGE 7, 1\n5 DIALOG 0, 0, 1, 1 {}\n",
       "dialog 5 appears twice"},
      {"one string row in two languages",
       "LANGUAGE 9, 1\nSTRINGTABLE { 3 \"a\" }\nLANGUAGE 7, 1\nSTRINGTABLE { 3 \"b\" }\n",
       "string row 3 appears twice"},
      {"a dialog named by a text", "PAGE DIALOG 0, 0, 1, 1 {}\n", "a dialog named \"PAGE\""},
      {"two version resources", "1 VERSIONINFO {}\n2 VERSIONINFO {}\n",
       "a second version resource"},
      {"two language blocks",
       "1 VERSIONINFO { BLOCK \"StringFileInfo\" { BLOCK \"040904b0\" {} BLOCK \"040704b0\" {} } "
       "}\n",
       "more than one language block"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<unsigned char> file = CompileScript(c.script);
    std::string error;
    EXPECT_FALSE(ParseResourceFile(file.data(), file.size(), &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Where each entry of a resource file starts.
std::vector<size_t> EntryStarts(const std::vector<unsigned char>& file) {
  // Reads a little-endian 32-bit number. The top byte is widened to unsigned before its shift,
  // since shifting it as an int could reach the sign bit.
  auto u32 = [&file](size_t at) {
    return static_cast<uint32_t>(file[at] | (file[at + 1] << 8) | (file[at + 2] << 16)) |
           (static_cast<uint32_t>(file[at + 3]) << 24);
  };
  std::vector<size_t> starts;
  // An entry opens with its data size and its header size, four bytes each, so eight bytes must be
  // left to read them. Pass whole files only: an entry with both sizes 0 would not move the
  // position on.
  for (size_t at = 0; at + 8 <= file.size();) {
    starts.push_back(at);
    // Entries start at multiples of four: a 32-byte header with 6 bytes of data takes (38 + 3) / 4
    // * 4 = 40 bytes.
    at += (u32(at) + u32(at + 4) + 3) / 4 * 4;
  }
  return starts;
}

// A file cut off inside any entry, before the end of its data: the reader must notice, reading
// only the bytes it was given (the copy is exactly that long, so a sanitizer sees any overrun).
// A cut between entries is a shorter whole file, and one in the padding after an entry's data
// loses nothing.
TEST(ResourceFile, CopyCutOffInsideAnEntryIsRefused) {
  const std::vector<unsigned char>& file = SampleFile();
  const std::vector<size_t> starts = EntryStarts(file);
  ASSERT_GE(starts.size(), 5u);  // the empty entry, blocks, two dialogs, the version
  size_t cuts = 0;
  for (size_t entry = 0; entry < starts.size(); ++entry) {
    const size_t start = starts[entry];
    // The end of the data without its padding: start plus header size plus data size. The upper
    // bytes of the sizes are left out, which is enough for a file as small as the sample.
    const size_t dataEnd = start + (file[start + 4] | (file[start + 5] << 8)) +
                           (file[start] | (file[start + 1] << 8) | (file[start + 2] << 16));
    // Both ends are left out on purpose: a size of start is a cut between entries, and one of
    // dataEnd still has all the data. The first entry, from 0 to 32, gives the cuts 1 to 31.
    for (size_t size = start + 1; size < dataEnd; ++size) {
      const std::vector<unsigned char> cut(file.begin(), file.begin() + static_cast<long>(size));
      std::string error;
      EXPECT_FALSE(ParseResourceFile(cut.data(), cut.size(), &error)) << size;
      EXPECT_FALSE(error.empty()) << size;
      ++cuts;
    }
  }
  // Guards against a loop that tests next to nothing, as it would if the entry starts or sizes
  // were misread.
  EXPECT_GT(cuts, file.size() / 2);
}

// One field of one entry changed: its header or data sizes, or the counts and lengths inside
// a string block, a dialog or the version resource.
TEST(ResourceFile, DamagedFieldsAreRefused) {
  const std::vector<unsigned char>& file = SampleFile();
  const std::vector<size_t> starts = EntryStarts(file);
  // Finds the first entry of a numbered type. After the two sizes, 0xFFFF marks a type given as a
  // number, which follows; comparing its low byte is enough for 5 (dialog), 6 (string block) and
  // 16 (version). If none is found the test is already marked failed, and 0 just lets it run on.
  auto entryOfType = [&](uint16_t type) {
    for (size_t at : starts) {
      if (file[at + 8] == 0xFF && file[at + 9] == 0xFF && file[at + 10] == type) return at;
    }
    ADD_FAILURE() << "no entry of type " << type;
    return size_t{0};
  };
  // An entry's data begins right after its header, whose size stands at offset 4.
  auto dataOf = [&](size_t entry) {
    return entry + (file[entry + 4] | (file[entry + 5] << 8));
  };
  const size_t strings = entryOfType(6), dialog = entryOfType(5), version = entryOfType(16);
  struct Case {
    const char* what;
    size_t offset;
    std::vector<unsigned char> bytes;
    const char* reason;
  };
  // The offsets follow the sample's layout. The first string block has an empty row 0, so the
  // length of "one" is at 2 and its text at 4. The control count is at 8 in a plain template only,
  // so dialog 100 must come before 200. The version node has 6 bytes of header and a 32-byte key,
  // 38 padded to 40, where the fixed part's signature starts. Block 0 is refused because numbering
  // starts at 1.
  const Case cases[] = {
      {"data size past the end", strings, {0xFF, 0xFF, 0, 0}, "runs past the end"},
      {"header size past the end", strings + 4, {0xFF, 0xFF, 0xFF, 0x7F}, "runs past the end"},
      {"header size below its own fields", strings + 4, {4, 0, 0, 0}, "shorter than itself"},
      {"a string block named 0", strings + 14, {0, 0}, "a string block named 0"},
      {"a row longer than its block", dataOf(strings) + 2, {0xFF, 0x7F}, "runs past the end"},
      {"an unpaired surrogate", dataOf(strings) + 4, {0x00, 0xDC}, "unpaired surrogate"},
      {"more controls than the template holds", dataOf(dialog) + 8, {0xFF, 0x00},
       "runs past the end"},
      {"a version node longer than its data", dataOf(version), {0xFF, 0x7F}, "runs past the end"},
      {"a version node shorter than its header", dataOf(version), {2, 0}, "shorter than its"},
      {"a version without its fixed part", dataOf(version) + 40, {0, 0, 0, 0}, "no fixed part"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> damaged = file;
    // The bytes are overwritten in place, so an offset too near the end would write past the
    // vector.
    ASSERT_LE(c.offset + c.bytes.size(), damaged.size());
    std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + static_cast<long>(c.offset));
    std::string error;
    EXPECT_FALSE(ParseResourceFile(damaged.data(), damaged.size(), &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(ResourceArray, HoldsTheFileAfterMagicAndLength) {
  const std::vector<unsigned char> array = ModuleResourceArray(SampleFile());
  ASSERT_EQ(array.size(), SampleFile().size() + 8);
  EXPECT_EQ(std::string(array.begin(), array.begin() + 4), "MHRS");
  const uint32_t length = array[4] | (array[5] << 8) | (array[6] << 16) |
                          (static_cast<uint32_t>(array[7]) << 24);
  EXPECT_EQ(length, SampleFile().size());
  std::string error;
  // This overload gets no size and has the declared length alone to tell it where the array ends;
  // the one below is also told the real size. Both must read the same resources.
  const std::optional<CompiledResources> unsized = ParseResources(array.data(), &error);
  ASSERT_TRUE(unsized) << error;
  EXPECT_EQ(*unsized, ParseOrFail(SampleFile()));
  const std::optional<CompiledResources> sized = ParseResources(array.data(), array.size(), &error);
  ASSERT_TRUE(sized) << error;
  EXPECT_EQ(*sized, *unsized);
}

// An array cut off after any number of bytes, or whose length was written past its bytes.
TEST(ResourceArray, CopyCutOffAtEveryByteIsRefused) {
  const std::vector<unsigned char> array = ModuleResourceArray(SampleFile());
  for (size_t size = 0; size < array.size(); ++size) {
    const std::vector<unsigned char> cut(array.begin(), array.begin() + static_cast<long>(size));
    std::string error;
    // An empty vector's data() may be null, which would test a missing array instead of an empty
    // one, so size 0 is passed with a valid pointer.
    EXPECT_FALSE(ParseResources(size ? cut.data() : array.data(), size, &error)) << size;
    EXPECT_FALSE(error.empty()) << size;
  }
}

TEST(ResourceArray, DamagedHeadersAreRefused) {
  struct Case {
    const char* what;
    size_t offset;
    unsigned char byte;
    const char* reason;
  };
  // Each case changes a single byte: offset 3 turns MHRS into MHRC, and offset 6 is the third byte
  // of the little-endian length, where 1 stands for 65536, more than the small sample holds.
  const Case cases[] = {
      {"another magic", 0, 'X', "does not start with the resource magic"},
      {"the older array's magic", 3, 'C', "does not start with the resource magic"},
      {"a length past the bytes", 6, 0x01, "declares"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> array = ModuleResourceArray(SampleFile());
    array[c.offset] = c.byte;
    std::string error;
    EXPECT_FALSE(ParseResources(array.data(), array.size(), &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  // A null array has a message of its own, compared in full, and must be refused before the magic
  // is looked at.
  EXPECT_FALSE(ParseResources(nullptr, &error));
  EXPECT_EQ(error, "no resource data");
}

}  // namespace
}  // namespace minihost
