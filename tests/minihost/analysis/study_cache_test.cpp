// Field-order studies kept in the user's cache folder: what is kept comes back whole, a file
// that changed or a damaged study is studied afresh, and the commands take what is kept.
#include "minihost/analysis/study_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/image_files.h"
#include "tests/support/interlaced_clips.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using minihost::analysis::DeclaredFieldOrder;
using minihost::analysis::DetectedFieldOrder;
using minihost::analysis::FootageFieldOrder;
using minihost::analysis::LoadStudy;
using minihost::analysis::SaveStudy;
using minihost::analysis::StudyKey;
using testing_support::TempDir;

// Sets an environment variable for the scope (and the programs it runs), then restores it.
class ScopedVariable {
 public:
  // A null value unsets the variable, while an empty string sets it to empty; the folder test
  // needs both states. Only the pointer to the name is kept, so the name must outlive this object.
  ScopedVariable(const char* variable, const char* value) : name(variable) {
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid after the environment changes.
    if (const char* old = std::getenv(name)) before = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Objects in one scope are destroyed in reverse order, so nested settings of the same variable
  // unwind to the outermost value.
  ~ScopedVariable() {
    if (before) {
      setenv(name, before->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  const char* name;
  // Empty when the variable was not set at all, which the destructor must tell apart from a
  // variable set to an empty string.
  std::optional<std::string> before;
};

// Builds a study whose last four evidence counts add up to the 15 given before them: with even 0
// and odd 13 they are 0, 13, 1 and 1. Even and odd together must not pass 14, or the last count
// turns negative.
FootageFieldOrder Study(DeclaredFieldOrder declared, DetectedFieldOrder detected, int even,
                        int odd, double confidence) {
  FootageFieldOrder footage;
  footage.declared = declared;
  footage.detection.order = detected;
  footage.detection.evidence = {30, 15, even, odd, 1, 15 - even - odd - 1};
  footage.detection.confidence = confidence;
  return footage;
}

// Reads the bytes unchanged; a file that cannot be opened gives an empty string rather than an
// error.
std::string Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the next LoadStudy opens it.
void Write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

TEST(StudyCache, KeepsEveryStudyWhole) {
  TempDir dir;
  // The cases cover differing and equal declared and detected orders. The confidence 13.0 / 14 has
  // no short decimal form, so it shows whether digits are lost when it is stored.
  const FootageFieldOrder cases[] = {
      Study(DeclaredFieldOrder::kEven, DetectedFieldOrder::kOdd, 0, 13, 13.0 / 14),
      Study(DeclaredFieldOrder::kUnknown, DetectedFieldOrder::kUndecided, 5, 4, 0.5),
      Study(DeclaredFieldOrder::kProgressive, DetectedFieldOrder::kProgressive, 0, 0, 1.0),
      Study(DeclaredFieldOrder::kOdd, DetectedFieldOrder::kEven, 13, 0, 1.0),
  };
  int n = 0;
  for (const FootageFieldOrder& c : cases) {
    // Keys contain line breaks, as here, so the stored form has to cope with a key of several
    // lines. The counter gives each study its own key.
    const std::string key = "/footage/" + std::to_string(n++) + ".mov\n12 34\nframes 30";
    ASSERT_TRUE(SaveStudy(dir.Path() / "cache", key, c));
    std::optional<FootageFieldOrder> kept = LoadStudy(dir.Path() / "cache", key);
    ASSERT_TRUE(kept) << key;
    EXPECT_EQ(kept->declared, c.declared);
    EXPECT_EQ(kept->detection.order, c.detection.order);
    EXPECT_EQ(kept->detection.evidence.framesRead, 30);
    EXPECT_EQ(kept->detection.evidence.even, c.detection.evidence.even);
    EXPECT_EQ(kept->detection.evidence.odd, c.detection.evidence.odd);
    EXPECT_EQ(kept->detection.evidence.none, c.detection.evidence.none);
    // Compared exactly, not within a tolerance: the stored text must give back the very same
    // double.
    EXPECT_EQ(kept->detection.confidence, c.detection.confidence);
  }
  // Nothing is left under a temporary name.
  for (const auto& entry : fs::directory_iterator(dir.Path() / "cache")) {
    EXPECT_EQ(entry.path().extension(), ".study") << entry.path();
  }
}

TEST(StudyCache, ADamagedOrForeignStudyIsIgnored) {
  TempDir dir;
  const fs::path folder = dir.Path() / "cache";
  const std::string key = "/footage/a.mov\n12 34\nframes 30";
  ASSERT_TRUE(SaveStudy(folder, key, Study(DeclaredFieldOrder::kEven, DetectedFieldOrder::kEven,
                                           14, 0, 1.0)));
  // Taking the first entry relies on the single save above having left exactly one file in the
  // folder.
  const fs::path file = fs::directory_iterator(folder)->path();
  const std::string whole = Text(file);
  const struct {
    const char* name;
    std::string text;
  } damage[] = {
      {"empty", ""},
      {"cut short", whole.substr(0, whole.size() - 5)},
      {"cut in the key", whole.substr(0, 40)},
      {"another key", [&] {
         // Only the stored key changes, to b.mov, with its length kept. The study itself is still
         // well formed, so it is the comparison with the requested key that has to reject it.
         std::string other = whole;
         other[other.find("a.mov")] = 'b';
         return other;
       }()},
      {"an unknown order", [&] {
         std::string other = whole;
         // The 11 characters are the two order lines with their line breaks, and only the second
         // becomes an unknown word. If the stored layout changes and the text is not found,
         // replace throws and the test fails instead of passing on undamaged text.
         other.replace(other.find("\neven\neven\n"), 11, "\neven\nsideways\n");
         return other;
       }()},
      {"votes that do not add up", [&] {
         std::string other = whole;
         // The four counts then add up to 16 while the total beside them still says 15.
         other.replace(other.find(" 14 0 "), 6, " 15 0 ");
         return other;
       }()},
      {"a confidence past 1", [&] {
         std::string other = whole;
         other.replace(other.find("\n1\nend"), 6, "\n2\nend");
         return other;
       }()},
      {"binary noise", std::string(300, '\xff')},
  };
  for (const auto& d : damage) {
    Write(file, d.text);
    EXPECT_FALSE(LoadStudy(folder, key)) << d.name;
  }
  // Loading the restored text shows that the damage caused the refusals above, not the key or the
  // folder.
  Write(file, whole);
  EXPECT_TRUE(LoadStudy(folder, key));
  EXPECT_FALSE(LoadStudy(dir.Path() / "missing", key));
}

TEST(StudyCache, AKeyFollowsTheFileAndTheImagesOfAList) {
  TempDir dir;
  const std::string list = testing_support::WriteInterlacedClip(
      dir.Path() / "clip", {16, 12, 3, 8}, testing_support::ClipWeave::kEvenFirst);
  // The second argument is the number of frames to study. It is part of the key, so a study of 8
  // frames does not stand in for one of 30.
  const std::optional<std::string> before = StudyKey(list, 30);
  ASSERT_TRUE(before);
  EXPECT_EQ(StudyKey(list, 30), before);
  EXPECT_NE(StudyKey(list, 8), before);
  // A listed image rewritten (another size) changes the key though the list did not change.
  testing_support::WriteSolidImage(dir.Path() / "clip" / "f0001.png", {16, 12, 3, 16},
                                   {1, 2, 3, 0});
  const std::optional<std::string> rewritten = StudyKey(list, 30);
  ASSERT_TRUE(rewritten);
  EXPECT_NE(rewritten, before);
  // The same size, another time.
  const fs::path image = dir.Path() / "clip" / "f0002.png";
  // The time moves backwards, so a check for newer files alone would miss it. The key is compared
  // with the one taken after the rewrite, which leaves the time of this image as the only
  // difference.
  fs::last_write_time(image, fs::last_write_time(image) - std::chrono::hours(1));
  EXPECT_NE(StudyKey(list, 30), rewritten);
  fs::remove(image);
  // A list with an image gone gives no key at all, rather than a key made from the images that
  // remain.
  EXPECT_FALSE(StudyKey(list, 30));
  EXPECT_FALSE(StudyKey(dir.File("missing.mov"), 30));
}

TEST(StudyCache, TheFolderFollowsTheEnvironment) {
  ScopedVariable home("HOME", "/home/someone");
  // An unset, empty or relative XDG_CACHE_HOME falls back to .cache under HOME. The values 0, off
  // and no turn the cache off whatever the folder, while 1 leaves it on.
  const struct {
    const char* xdg;
    const char* turnedOff;
    const char* expected;  // nullptr: none
  } cases[] = {
      {"/var/cache/me", nullptr, "/var/cache/me/kestrum/field-order"},
      {nullptr, nullptr, "/home/someone/.cache/kestrum/field-order"},
      {"", nullptr, "/home/someone/.cache/kestrum/field-order"},
      {"relative/cache", nullptr, "/home/someone/.cache/kestrum/field-order"},
      {"/var/cache/me", "0", nullptr},
      {"/var/cache/me", "off", nullptr},
      {nullptr, "no", nullptr},
      {"/var/cache/me", "1", "/var/cache/me/kestrum/field-order"},
  };
  for (const auto& c : cases) {
    // Both variables are set anew in each round and restored at its end, so no case sees the
    // settings of the one before.
    ScopedVariable xdg("XDG_CACHE_HOME", c.xdg);
    ScopedVariable off(minihost::analysis::kStudyCacheVariable, c.turnedOff);
    std::optional<fs::path> folder = minihost::analysis::StudyCacheFolder();
    if (c.expected == nullptr) {
      // Null pointers are replaced by a dash because streaming a null character pointer is
      // undefined.
      EXPECT_FALSE(folder) << (c.xdg ? c.xdg : "-") << " " << (c.turnedOff ? c.turnedOff : "-");
    } else {
      ASSERT_TRUE(folder);
      EXPECT_EQ(folder->string(), c.expected);
    }
  }
}

// The render takes a kept study instead of studying: a study kept for an odd-first clip that
// says even is what auto then takes, until the cache is turned off or the clip changes.
TEST(StudyCache, RendersTakeTheKeptStudy) {
  TempDir dir;
  ScopedVariable xdg("XDG_CACHE_HOME", dir.File("cache").c_str());
  // Unsets the switch for the test, so that a cache turned off in the caller's environment does
  // not change the result.
  ScopedVariable on(minihost::analysis::kStudyCacheVariable, nullptr);
  const std::string clip = testing_support::WriteInterlacedClip(
      dir.Path() / "clip", {32, 24, 8, 8}, testing_support::ClipWeave::kOddFirst);
  // Every run uses the same command line, so a different answer can come only from the
  // environment, the kept study or the clip.
  auto render = [&] {
    return testing_support::RunMinihost({"render", "--map", clip, "--field-order", "auto",
                                         "--frames", "0", "--out", dir.File("r/f%04d.png")});
  };
  testing_support::ProgramResult first = render();
  ASSERT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_NE(first.out.find("field order auto: odd"), std::string::npos) << first.out;
  const fs::path folder = dir.Path() / "cache" / "kestrum" / "field-order";
  // The frame count must be the one the render uses, as it is part of the key. The LoadStudy below
  // confirms that by finding what the first render kept.
  const std::optional<std::string> key = StudyKey(clip, 30);
  ASSERT_TRUE(key);
  ASSERT_TRUE(LoadStudy(folder, *key));
  // Replaces the true result with a false one. The frames are odd first, so a render that reports
  // even can only have taken it from the cache.
  ASSERT_TRUE(SaveStudy(folder, *key, Study(DeclaredFieldOrder::kUnknown,
                                            DetectedFieldOrder::kEven, 7, 0, 1.0)));
  testing_support::ProgramResult kept = render();
  EXPECT_NE(kept.out.find("field order auto: even, detected in the frames of " + clip),
            std::string::npos)
      << kept.out;
  {
    // The false study stays in the folder during this block, so an answer of odd proves that the
    // frames were studied again.
    ScopedVariable off(minihost::analysis::kStudyCacheVariable, "off");
    testing_support::ProgramResult fresh = render();
    EXPECT_NE(fresh.out.find("field order auto: odd"), std::string::npos) << fresh.out;
  }
  // A listed image that changed is studied afresh.
  testing_support::WriteInterlacedClip(dir.Path() / "clip", {32, 24, 8, 16},
                                       testing_support::ClipWeave::kOddFirst);
  // The cache is on again here and still holds the false study under the old key. The images were
  // rewritten with 16 instead of 8 as the last shape value, so the key no longer matches and the
  // answer returns to odd.
  testing_support::ProgramResult changed = render();
  EXPECT_NE(changed.out.find("field order auto: odd"), std::string::npos) << changed.out;
}

}  // namespace
