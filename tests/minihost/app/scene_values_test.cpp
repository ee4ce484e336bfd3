// Scenes whose stored values are wrong in ways the file format itself allows: what the host
// refuses, what it takes as a default, and what it reports as a warning.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/image_files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::Lines;
using testing_support::ProgramResult;
using testing_support::RunMinihost;
using testing_support::TempDir;
using Bytes = std::vector<uint8_t>;

// Checks how a render takes scene files whose chunks can be walked but whose values are wrong or
// missing. The fixture has `scene new` write a good scene, reads it into memory and looks up the
// chunks to change; each test patches a copy, and Render writes that copy out and runs one frame
// from it. Chunks are found by walking ids and sizes, so the tests depend on no fixed offsets past
// the file header.
constexpr size_t kFileHeader = 12;
constexpr size_t kChunkHeader = 6;
constexpr uint32_t kContainerBit = 0x80000000u;
constexpr uint16_t kSettings = 0x0100;
constexpr uint16_t kTicksPerFrame = 0x0101;
constexpr uint16_t kObject = 0x0200;
constexpr uint16_t kObjectData = 0x0202;
constexpr uint16_t kOlderLayoutName = 20484;

Bytes ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Stored numbers are low byte first. The offset is not checked, so the caller has to keep it in
// range.
uint16_t U16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t U32(const Bytes& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void PutU32(Bytes& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// The offset of the first chunk with id among the children in [begin, end); 0 when none.
size_t FindChild(const Bytes& b, size_t begin, size_t end, uint16_t id) {
  // Steps from sibling to sibling by the stored size, which counts the chunk's own header, and
  // does not go into containers. 0 can mean none because the file header fills the first 12 bytes.
  for (size_t at = begin; at + kChunkHeader <= end;) {
    if (U16(b, at) == id) return at;
    at += U32(b, at + 2) & ~kContainerBit;
  }
  return 0;
}

size_t End(const Bytes& b, size_t chunk) { return chunk + (U32(b, chunk + 2) & ~kContainerBit); }

class SceneValues : public ::testing::Test {
 protected:
  void SetUp() override {
    image = testing_support::WriteSolidImage(dir.File("i.png"), {8, 6, 3, 8}, {1, 2, 3, 0});
    ProgramResult made = RunMinihost({"scene", "new", "--map", image, "--out", dir.File("s.kscn")});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    scene = ReadBytes(dir.File("s.kscn"));
    settings = FindChild(scene, kFileHeader, scene.size(), kSettings);
    ticks = FindChild(scene, settings + kChunkHeader, End(scene, settings), kTicksPerFrame);
    // With an offset of 0 the tests would patch the file header instead of the chunk.
    ASSERT_GT(ticks, 0u);
  }

  // The host also saves the scene as "saved-" plus the name, which lets a test read back the
  // values it settled on.
  ProgramResult Render(const Bytes& bytes, const std::string& name) {
    const std::string file = testing_support::WriteBytes(dir.Path() / name, bytes);
    return RunMinihost({"render", "--scene", file, "--frames", "0-0", "--save-scene",
                        dir.File("saved-" + name), "--out", dir.File("r%04d.png")});
  }

  TempDir dir;
  std::string image;
  Bytes scene;
  size_t settings = 0;
  size_t ticks = 0;
};

TEST_F(SceneValues, TicksPerFrameBelowTwoAreRefusedAndAMissingChunkMeans160) {
  for (int32_t stored : {0, 1, -5}) {
    SCOPED_TRACE(stored);
    Bytes bytes = scene;
    // The cast keeps the bits of -5, which the message must print as a signed number.
    PutU32(bytes, ticks + kChunkHeader, static_cast<uint32_t>(stored));
    ProgramResult run = Render(bytes, "t.kscn");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(Lines(run.err), std::vector<std::string>{
                                  "minihost render: " + dir.File("t.kscn") +
                                  ": the scene's ticks per frame " + std::to_string(stored) +
                                  " is below 2"});
  }
  // A chunk of another id in its place: the file states no ticks per frame.
  Bytes missing = scene;
  // Changing the id's low byte turns 0x0101 into 0x017F; the size is untouched, so a reader can
  // still step over the chunk.
  missing[ticks] = 0x7F;
  ProgramResult run = Render(missing, "m.kscn");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  Bytes saved = ReadBytes(dir.File("saved-m.kscn"));
  // Looked up afresh, as the offsets in the saved file need not be those of the file it came from.
  size_t savedSettings = FindChild(saved, kFileHeader, saved.size(), kSettings);
  size_t savedTicks =
      FindChild(saved, savedSettings + kChunkHeader, End(saved, savedSettings), kTicksPerFrame);
  ASSERT_GT(savedTicks, 0u);
  EXPECT_EQ(U32(saved, savedTicks + kChunkHeader), 160u);
}

// The texture's older-layout name without its terminating 0: the texture leaves that name
// empty and goes on, and the host says so in one warning line.
TEST_F(SceneValues, AStringWithoutItsTerminatingZeroIsAWarning) {
  size_t object = FindChild(scene, kFileHeader, scene.size(), kObject);
  size_t data = FindChild(scene, object + kChunkHeader, End(scene, object), kObjectData);
  ASSERT_GT(data, 0u);
  const Bytes name = {0x04, 0x50, 8, 0, 0, 0, 'a', 'b'};  // chunk 20484 holding "ab"
  ASSERT_EQ(U16(name, 0), kOlderLayoutName);
  Bytes bytes = scene;
  const size_t at = data + kChunkHeader;
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), name.begin(), name.end());
  // Both enclosing containers grow by the 8 bytes inserted, or their sizes would end short of
  // their contents. Their headers lie before the insertion point, so their offsets still hold, and
  // the container bit survives so small an addition.
  PutU32(bytes, object + 2, U32(bytes, object + 2) + name.size());
  PutU32(bytes, data + 2, U32(bytes, data + 2) + name.size());
  ProgramResult run = Render(bytes, "n.kscn");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(Lines(run.err),
            std::vector<std::string>{"minihost: warning: " + dir.File("n.kscn") + ": byte " +
                                     std::to_string(at) +
                                     ": string chunk 20484 lacks its terminating 0; the object "
                                     "reading it went on without it"});
}

}  // namespace
