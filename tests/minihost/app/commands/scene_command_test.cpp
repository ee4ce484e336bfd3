// minihost scene new and scene dump, run as a user runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/image_files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::Lines;
using testing_support::RunMinihost;

// Each test starts with a small image in its own folder and a path where no scene exists yet. The
// tests create the scene by running scene new, or write chunk bytes themselves, and then check
// what scene dump prints.
class SceneCommand : public ::testing::Test {
 protected:
  SceneCommand()
      : image(
            testing_support::WriteSolidImage(dir.Path() / "a.png", {4, 4, 3, 8}, {10, 20, 30, 0})),
        scene(dir.File("s.kscn")) {}

  // The lines of the first object's data chunk (the texture's own chunks, one level down).
  static std::vector<std::string> TextureChunkLines(const std::string& dump) {
    std::vector<std::string> lines = Lines(dump);
    // The dump indents two spaces a level, so this finds chunk 514 one level down. Its direct
    // children then have four spaces and their children six.
    auto data = std::find_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.rfind("  514 size ", 0) == 0; });
    std::vector<std::string> texture;
    // An empty result fails the callers' comparisons instead of reading past the end.
    if (data == lines.end()) return texture;
    for (auto it = data + 1; it != lines.end() && it->rfind("    ", 0) == 0; ++it) {
      // A line with six spaces also begins with four, so the deeper chunks pass the loop's test
      // and have to be left out here.
      if (it->rfind("      ", 0) != 0) texture.push_back(*it);
    }
    return texture;
  }

  // Members are initialised in the order they are declared, and the constructor builds image and
  // scene from dir, so dir has to stay first.
  testing_support::TempDir dir;
  std::string image;
  std::string scene;
};

TEST_F(SceneCommand, NewSceneShowsRateAndFieldOrderChunksInTheirPlaces) {
  // The field order is given before the rate, yet the rate's chunk 20498 is expected before 20501:
  // the order in the file does not follow the command line.
  auto made = RunMinihost(
      {"scene", "new", "--map", image, "--field-order", "odd", "--rate", "2", "--out", scene});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  auto dump = RunMinihost({"scene", "dump", scene});
  ASSERT_EQ(dump.exitStatus, 0) << dump.err;
  std::vector<std::string> lines = Lines(dump.out);
  ASSERT_FALSE(lines.empty());
  // Sizes include the chunk's own 6-byte header. Chunk 257 is 6 + 4 = 10 bytes, and 256, which
  // holds only that, is 6 + 10 = 16.
  EXPECT_EQ(lines.front(), "256 size 16 container scene settings");
  EXPECT_EQ(lines[1], "  257 size 10 ticks per frame: 160");
  // Only the start is compared, because the chunk's size grows with the length of the image's
  // path, which varies with the temporary folder.
  EXPECT_EQ(lines[2].rfind("512 size ", 0), 0u);
  EXPECT_EQ(lines[3], "  513 size 18 class: 0x185E5729:0x1E7550F8 super 0xC10");
  EXPECT_EQ(lines.back(), "768 size 14 roots: 1 entry: 0");
  std::vector<std::string> texture = TextureChunkLines(dump.out);
  ASSERT_EQ(texture.size(), 7u) << dump.out;
  EXPECT_EQ(texture[0], "    16384 size 23 container base data");
  EXPECT_EQ(texture[1], "    20482 size 10 filter mode: 0");
  EXPECT_EQ(texture[2], "    20483 size 10 alpha source: 0");
  EXPECT_EQ(texture[3], "    20498 size 10 playback rate: 2");
  EXPECT_EQ(texture[4], "    20501 size 10 field order: 1");
  EXPECT_EQ(texture[5].rfind("    20496 size ", 0), 0u);
  EXPECT_NE(texture[5].find(" container image description"), std::string::npos);
  EXPECT_EQ(texture[6], "    20513 size 6 current layout: present");
  // The size is the 6-byte header, the path and one more byte, so a path of 10 characters gives
  // 17.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "      4096 size " +
                          std::to_string(6 + image.size() + 1) + " file name: \"" + image + "\""),
            lines.end())
      << dump.out;
}

TEST_F(SceneCommand, SettingsGivenOnTheCommandLineReachTheirChunks) {
  auto made = RunMinihost({"scene", "new", "--map", image, "--field-order", "even", "--end", "hold",
                           "--mono", "alpha", "--start-frame", "-2", "--ticks-per-frame", "100",
                           "--out", scene});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  auto dump = RunMinihost({"scene", "dump", scene});
  ASSERT_EQ(dump.exitStatus, 0) << dump.err;
  std::vector<std::string> texture = TextureChunkLines(dump.out);
  std::vector<std::string> ids;
  // Cuts out the chunk number between the indent and the next space: in "    20482 size 10" the
  // space is at 9, and 9 - 4 leaves five characters.
  for (const std::string& line : texture) ids.push_back(line.substr(4, line.find(' ', 4) - 4));
  // Chunk 20501 is absent although a field order was given: even writes no chunk, where odd does
  // in the test above. The ticks per frame do not show here because their chunk, 257, lies outside
  // the texture's data.
  EXPECT_EQ(ids, (std::vector<std::string>{"16384", "20482", "20483", "20497", "20499", "20500",
                                           "20496", "20513"}));
}

TEST_F(SceneCommand, BadOptionsExitWithOne) {
  // The first row names its type so that the compiler can deduce the list's element type; the
  // other rows can then be plain braces.
  for (std::vector<std::string> args : {
           std::vector<std::string>{"scene", "new", "--map", image},
           {"scene", "new", "--out", scene},
           {"scene", "new", "--map", image, "--ticks-per-frame", "1", "--out", scene},
           {"scene", "new", "--map", image, "--rate", "fast", "--out", scene},
           {"scene", "new", "--map", image, "--field-order", "third", "--out", scene},
           {"scene", "new", "--map", dir.File("absent.png"), "--out", scene},
           {"scene", "new", "--map", image, "--out", scene, "--frobnicate"},
           {"scene", "dump"},
           {"scene", "dump", dir.File("absent.kscn")},
           {"scene", "rename"},
       }) {
    auto run = RunMinihost(args);
    EXPECT_EQ(run.exitStatus, 1) << args.back() << ": " << run.err;
    EXPECT_FALSE(run.err.empty());
  }
  // Most rows name this path as their output, so none of the refused commands may have left a file
  // there.
  EXPECT_FALSE(std::filesystem::exists(scene));
}

TEST_F(SceneCommand, DumpOfAFileThatIsNoSceneNamesTheOffsetAndReason) {
  auto run = RunMinihost({"scene", "dump", image});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("byte 0: not a scene file: wrong magic"), std::string::npos) << run.err;
}

TEST_F(SceneCommand, DumpOfADamagedSceneNamesTheOffsetAndReason) {
  ASSERT_EQ(RunMinihost({"scene", "new", "--map", image, "--out", scene}).exitStatus, 0);
  // Taken before the cut, because the expected offset is counted back from the original end.
  auto size = std::filesystem::file_size(scene);
  // Cutting 5 of the last chunk's 14 bytes leaves its 6-byte header whole, so its number and size
  // can still be read and reported.
  std::filesystem::resize_file(scene, size - 5);
  auto run = RunMinihost({"scene", "dump", scene});
  EXPECT_EQ(run.exitStatus, 1);
  // The roots chunk, 14 bytes at the end, now claims more than the file holds.
  EXPECT_NE(run.err.find("byte " + std::to_string(size - 14) +
                         ": chunk 768 of size 14 runs past the end of the file"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(Lines(run.out).empty());  // the chunks before the damage are listed
}

// A scene file of depth containers, each holding the next, the innermost empty.
std::vector<uint8_t> NestedContainers(uint32_t depth) {
  // These 12 bytes come before the first chunk, and the offset expected in the nesting test counts
  // them.
  std::vector<uint8_t> bytes = {'M', 'H', 'S', 'C', 'E', 'N', 'E', 0, 1, 0, 0, 0};
  constexpr uint32_t kHeader = 6;
  constexpr uint32_t kContainerBit = 0x80000000u;
  for (uint32_t level = 0; level < depth; ++level) {
    const uint16_t id = 0x7700;
    // A container's size covers its own header and everything inside it, so a depth of 3 gives 18,
    // 12 and 6. The top bit marks the chunk as a container and is not part of the size.
    const uint32_t size = ((depth - level) * kHeader) | kContainerBit;
    // Both numbers are written low byte first, two bytes for the number and four for the size.
    for (int b = 0; b < 2; ++b) bytes.push_back(static_cast<uint8_t>(id >> (8 * b)));
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(size >> (8 * b)));
  }
  return bytes;
}

TEST_F(SceneCommand, DeeplyNestedFilesArePrintedOrRefusedWithOneLine) {
  struct Case {
    uint32_t depth;
    int exitStatus;
    size_t printed;  // lines on standard output
  };
  // 256 levels is the deepest file accepted. At 257 the last container's line is still printed
  // before the dump stops, which is why the far deeper file also gives 257 lines.
  const Case cases[] = {{3, 0, 3}, {256, 0, 256}, {257, 1, 257}, {200000, 1, 257}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    const std::string file = testing_support::WriteBytes(dir.Path() / "deep.kscn",
                                                         NestedContainers(c.depth));
    auto run = RunMinihost({"scene", "dump", file});
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    EXPECT_EQ(Lines(run.out).size(), c.printed);
    if (c.exitStatus == 0) {
      EXPECT_TRUE(run.err.empty()) << run.err;
      // The outermost container has no indent, so the innermost of 3 is printed after 2 * 2 = 4
      // spaces. Its number 0x7700 is 30464 in decimal.
      EXPECT_EQ(Lines(run.out).back(),
                std::string(2 * (c.depth - 1), ' ') + "30464 size 6 container");
    } else {
      // The offset is that of the 257th container: 12 bytes of file header and 256 chunk headers
      // of 6 make 1548.
      EXPECT_EQ(Lines(run.err), std::vector<std::string>{
                                    "minihost scene dump: " + file + ": byte " +
                                    std::to_string(12 + 6 * 256) +
                                    ": containers nested deeper than 256 levels; the dump "
                                    "stops here"});
    }
  }
}

// Loading walks the chunks it knows and skips the others whole: a deep file costs no stack.
TEST_F(SceneCommand, ADeeplyNestedSceneIsRefusedAsAScene) {
  const std::string file =
      testing_support::WriteBytes(dir.Path() / "deep.kscn", NestedContainers(200000));
  auto run = RunMinihost({"render", "--scene", file, "--out", dir.File("r%04d.png")});
  // An ordinary failure status with a single line shows that the file was refused and did not
  // crash the program.
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
}

// Values the dump cannot read as their kind say so in the line, and chunks of a place the dump
// does not know keep the plain form.
TEST_F(SceneCommand, DumpShowsWhatAValueOfTheWrongLengthHolds) {
  struct Case {
    std::vector<uint8_t> chunks;  // the top level of the file after its header
    std::string line;
  };
  // The first row's ticks value has 2 bytes where 4 are needed. The second states 5 entries, but
  // its 8 bytes of data, count included, have room for one. The third puts an unknown chunk inside
  // a known container, so only its number and size are printed.
  const Case cases[] = {
      {{0x00, 0x01, 0x0E, 0, 0, 0x80, 0x01, 0x01, 0x08, 0, 0, 0, 0x10, 0x00},
       "  257 size 8 ticks per frame: (2 bytes, not a 32-bit integer)"},
      {{0x00, 0x03, 0x0E, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0},
       "768 size 14 roots: (states 5 entries in 8 bytes)"},
      {{0x00, 0x01, 0x0C, 0, 0, 0x80, 0x55, 0x55, 0x06, 0, 0, 0}, "  21845 size 6"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = c.chunks;
    const uint8_t header[] = {'M', 'H', 'S', 'C', 'E', 'N', 'E', 0, 1, 0, 0, 0};
    bytes.insert(bytes.begin(), std::begin(header), std::end(header));
    const std::string file = testing_support::WriteBytes(dir.Path() / "v.kscn", bytes);
    auto run = RunMinihost({"scene", "dump", file});
    // A value of the wrong length is noted in its line and the dump still succeeds, unlike a chunk
    // that runs past the end of the file.
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << run.out;
  }
}

}  // namespace
