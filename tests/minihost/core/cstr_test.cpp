/*
 * Pins down CStr as an owning text value in which null means empty, and SplitPathFile, which cuts
 * a path after its last separator. Several tests hand an object its own text or pass the input as
 * an output, so results must be built before the old text is released.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "host/cstr.h"

namespace {

TEST(CStr, NullAndEmptyAreTheEmptyString) {
  CStr none(nullptr);
  CStr empty;
  EXPECT_STREQ(none.data(), "");
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(none == empty);
  EXPECT_TRUE(empty == nullptr);
  empty = static_cast<const char*>(nullptr);
  EXPECT_STREQ(empty.data(), "");
}

TEST(CStr, CopiesAreIndependent) {
  char source[] = "first";
  CStr a(source);
  source[0] = 'X';
  EXPECT_STREQ(a.data(), "first") << "the constructor copies the text";
  CStr b(a);
  b = "second";
  EXPECT_STREQ(a.data(), "first");
  a = b;
  EXPECT_TRUE(a == "second");
  EXPECT_EQ(a.Length(), 6u);
}

TEST(CStr, MovingLeavesTheSourceEmptyButUsable) {
  CStr a("moved text");
  CStr b(std::move(a));
  EXPECT_STREQ(b.data(), "moved text");
  EXPECT_STREQ(a.data(), "");  // NOLINT: a moved-from CStr is the empty string
  CStr c;
  c = std::move(b);
  EXPECT_STREQ(c.data(), "moved text");
  b = "again";
  EXPECT_STREQ(b.data(), "again");
}

TEST(CStr, AssigningPartOfItsOwnTextWorks) {
  CStr a("directory/file");
  // Offset 10 skips the nine letters of directory and the slash, so the source lies inside a's own
  // buffer and must be copied before that buffer is freed.
  a = a.data() + 10;
  EXPECT_STREQ(a.data(), "file");
  CStr& self = a;
  a = self;
  EXPECT_STREQ(a.data(), "file");
}

TEST(CStr, PrintfHoldsTheWholeTextEvenWithItsOwnTextAsArgument) {
  CStr a("abc");
  a.printf("%s-%s", a.data(), a.data());
  EXPECT_STREQ(a.data(), "abc-abc");
  // Two brackets around 5000 characters give 5002, so no fixed-size buffer may cut the result.
  std::string longText(5000, 'x');
  a.printf("[%s]", longText.c_str());
  EXPECT_EQ(a.Length(), 5002u);
  a.printf("%s", "");
  EXPECT_TRUE(a.IsEmpty());
}

TEST(SplitPathFile, SplitsAtTheLastSeparatorOfEitherKind) {
  struct Case {
    const char* full;
    const char* path;
    const char* file;
  };
  const Case cases[] = {
      {"C:\\maps\\clip\\f0001.tga", "C:\\maps\\clip\\", "f0001.tga"},
      {"/home/user/f.png", "/home/user/", "f.png"},
      {"a/b\\c.ifl", "a/b\\", "c.ifl"},
      {"a\\b/c.ifl", "a\\b/", "c.ifl"},
      {"plain.tga", "", "plain.tga"},
      {"dir/", "dir/", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    // Starting from stale text proves that an empty part is written too, not skipped.
    CStr path("stale"), file("stale");
    SplitPathFile(CStr(c.full), &path, &file);
    EXPECT_STREQ(path.data(), c.path);
    EXPECT_STREQ(file.data(), c.file);
  }
}

TEST(SplitPathFile, TakesNullOutputsAndAnOutputThatIsTheInput) {
  CStr full("maps/f.tga");
  CStr file;
  SplitPathFile(full, nullptr, &file);
  EXPECT_STREQ(file.data(), "f.tga");
  SplitPathFile(full, &full, nullptr);
  EXPECT_STREQ(full.data(), "maps/");
  CStr both("x/y.png");
  // With one object for both outputs the file part is stored last and wins, so x/ does not survive
  // and y.png does.
  SplitPathFile(both, &both, &both);
  EXPECT_STREQ(both.data(), "y.png");
}

}  // namespace
