// Scene files: saving what the roots reach, loading it back in the host's order, the host's
// account of references afterwards, and damaged files, which must fail cleanly and leak nothing.
#include "minihost/scene/scene_file.h"

#include <gtest/gtest.h>

#include "minihost/mapping/default_texture_output.h"
#include "minihost/mapping/default_uvgen.h"
#include "tests/minihost/scene/scene_fixtures.h"
#include "tests/support/temp_dir.h"

namespace scene_tests {
namespace {

using minihost::LiveObjectCount;
using testing_support::ChunkWriter;
using testing_support::FindChunk;
using testing_support::FindChunks;

class SceneFile : public ::testing::Test {
 protected:
  // The module is loaded once for the whole suite, before the first test makes or loads a field
  // map.
  static void SetUpTestSuite() { LoadFieldMapModule(); }

  // A small scene: one texture with a few settings changed.
  static Bytes SmallScene() {
    // The roots and what they hold end with this call and just the bytes remain, so a count of
    // live objects taken before it still holds afterwards.
    SceneRoots roots;
    BitmapTextureInterface* map = AddFieldMap(roots);
    map->SetName("Map #1");
    map->SetMapName("a.png");
    map->SetPlaybackRate(2.0f);
    map->SetEndCondition(2);
    SetFieldOrder(*map, 1);
    return SaveToBytes(roots.All(), 200);
  }

  // Loads bytes that must fail; checks that the error says what and that nothing was left.
  static std::string ExpectFailure(const Bytes& bytes) {
    // The attempt is still alive when the objects are counted again, so a failing load must itself
    // have deleted what it made; the attempt's destructor cannot hide a leftover.
    size_t before = LiveObjectCount();
    LoadAttempt attempt = LoadFromBytes(bytes);
    EXPECT_FALSE(attempt.loaded);
    EXPECT_FALSE(attempt.error.empty());
    EXPECT_EQ(attempt.scene.roots, nullptr);
    EXPECT_EQ(LiveObjectCount(), before) << attempt.error;
    return attempt.error;
  }
};

TEST_F(SceneFile, RoundTripKeepsEverySettingAndTheFrameRate) {
  size_t before = LiveObjectCount();
  {
    LoadAttempt attempt = LoadFromBytes(SmallScene());
    ASSERT_TRUE(attempt.loaded) << attempt.error;
    EXPECT_EQ(attempt.scene.ticksPerFrame, 200);
    // The texture, its generator and its output stage. The roots holder is not an object of the
    // file.
    EXPECT_EQ(attempt.scene.objectCount, 3);
    ASSERT_EQ(attempt.scene.roots->Count(), 1);
    auto* map = dynamic_cast<BitmapTextureInterface*>(attempt.scene.roots->Root(0));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetName(), "Map #1");
    EXPECT_STREQ(map->GetMapName(), "a.png");
    EXPECT_EQ(map->GetPlaybackRate(), 2.0f);
    EXPECT_EQ(map->GetEndCondition(), 2);
    EXPECT_EQ(StoredFieldOrder(*map), 1);
    EXPECT_EQ(map->NumRefs(), 2);
    EXPECT_NE(map->GetGenerator(), nullptr);
    EXPECT_NE(map->GetOutputStage(), nullptr);
    // The roots holder, the texture and the two targets of the file; the defaults that the
    // texture's construction made were replaced and deleted.
    EXPECT_EQ(LiveObjectCount(), before + 4);
    // The host's account now matches what the texture answers.
    EXPECT_EQ(minihost::ReferencesOf(map),
              (std::vector<ReferenceTarget*>{map->GetReference(0), map->GetReference(1)}));
    // The account is checked from the other end too: the generator lists the texture as its one
    // dependent.
    EXPECT_EQ(minihost::DependentsOf(map->GetReference(0)), (std::vector<ReferenceMaker*>{map}));
  }
  // The attempt has gone out of scope, and the loaded scene must go with it.
  EXPECT_EQ(LiveObjectCount(), before);
}

// A rate the ticks per frame only approximate is kept beside them; one they give exactly, or one
// that runs at other ticks, is not stored.
TEST_F(SceneFile, DeclaredFrameRateRoundTripsWithItsTicks) {
  using minihost::FrameRate;
  struct Case {
    int ticks;
    std::optional<FrameRate> saved;
    std::optional<FrameRate> loaded;
  };
  // 160 ticks give exactly 30 frames a second, so a second has 4800 ticks. 30000/1001 is about
  // 29.97, near enough to 160 ticks to be kept beside them, as 24000/1001 is to 200 ticks (24 a
  // second). 192 ticks give 25 a second, too far from 29.97, so that rate is dropped and loads as
  // none.
  const Case cases[] = {
      {160, FrameRate{30000, 1001}, FrameRate{30000, 1001}},
      {200, FrameRate{24000, 1001}, FrameRate{24000, 1001}},
      {160, FrameRate{30, 1}, std::nullopt},
      {192, FrameRate{30000, 1001}, std::nullopt},
      {160, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SceneRoots roots;
    AddFieldMap(roots);
    LoadAttempt attempt = LoadFromBytes(SaveToBytes(roots.All(), c.ticks, c.saved));
    ASSERT_TRUE(attempt.loaded) << attempt.error;
    EXPECT_EQ(attempt.scene.ticksPerFrame, c.ticks);
    EXPECT_EQ(attempt.scene.frameRate, c.loaded) << c.ticks;
  }
}

TEST_F(SceneFile, GeneratorAndOutputStageSettingsRoundTrip) {
  minihost::UVGenSettings generator;
  generator.uOffset = 0.25f;
  generator.vTiling = 3.0f;
  generator.wAngle = 0.5f;
  minihost::TextureOutputSettings output;
  output.rgbLevel = 2.0f;
  output.invert = true;
  Bytes bytes;
  {
    // The source scene ends with this block, so the settings read further down can have come from
    // nowhere but the bytes.
    SceneRoots roots;
    BitmapTextureInterface* map = AddFieldMap(roots);
    auto* uvgen = dynamic_cast<minihost::DefaultUVGen*>(map->GetGenerator());
    auto* stage = dynamic_cast<minihost::DefaultTextureOutput*>(map->GetOutputStage());
    ASSERT_NE(uvgen, nullptr);
    ASSERT_NE(stage, nullptr);
    generator.blur = uvgen->Settings().blur;  // the texture's own setting, kept as it is
    uvgen->SetSettings(generator);
    stage->SetSettings(output);
    bytes = SaveToBytes(roots.All());
  }
  LoadAttempt attempt = LoadFromBytes(bytes);
  ASSERT_TRUE(attempt.loaded) << attempt.error;
  auto* map = dynamic_cast<BitmapTextureInterface*>(attempt.scene.roots->Root(0));
  auto* uvgen = dynamic_cast<minihost::DefaultUVGen*>(map->GetGenerator());
  auto* stage = dynamic_cast<minihost::DefaultTextureOutput*>(map->GetOutputStage());
  ASSERT_NE(uvgen, nullptr);
  ASSERT_NE(stage, nullptr);
  // Whole settings are compared, so the fields left at their initial values must come through as
  // well as the changed ones. This is why the blur was copied from the texture's own generator
  // before the settings were replaced.
  EXPECT_EQ(uvgen->Settings(), generator);
  EXPECT_EQ(stage->Settings(), output);
}

TEST_F(SceneFile, SavedFileHoldsSettingsObjectsAndRootsInOrder) {
  Bytes bytes = SmallScene();
  ASSERT_GE(bytes.size(), kSceneHeaderSize);
  EXPECT_EQ(std::memcmp(bytes.data(), kSceneMagic, sizeof kSceneMagic), 0);
  // The settings come first and the roots last, with the three objects between them, so a file cut
  // anywhere lacks at least part of its roots chunk.
  EXPECT_EQ(testing_support::ChunkIds(bytes, kSceneHeaderSize),
            (std::vector<uint16_t>{kSettingsChunk, kObjectChunk, kObjectChunk, kObjectChunk,
                                   kRootsChunk}));
  Bytes roots = testing_support::ChunkPayload(bytes, kRootsChunk, kSceneHeaderSize);
  // Two little-endian 32-bit numbers: a count of 1, then the index 0, which names the texture.
  EXPECT_EQ(roots, (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
  // Object 0 (the texture) refers to objects 1 and 2.
  std::vector<uint64_t> refs = FindChunks(bytes, kReferencesChunk, kSceneHeaderSize);
  // One references chunk for each object, in object order, so refs[0] belongs to the texture.
  ASSERT_EQ(refs.size(), 3u);
  // The payload starts after the 6-byte chunk header (a 2-byte id and a 4-byte size). Its 12
  // bytes, from +6 up to +18, are the count 2 and then the indices 1 and 2.
  Bytes first(bytes.begin() + static_cast<long>(refs[0]) + 6,
              bytes.begin() + static_cast<long>(refs[0]) + 18);
  EXPECT_EQ(first, (Bytes{2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
}

TEST_F(SceneFile, SharedTargetIsStoredOnceAndSharedAfterLoading) {
  size_t before = LiveObjectCount();
  Bytes bytes;
  {
    SceneRoots roots;
    BitmapTextureInterface* first = AddFieldMap(roots);
    BitmapTextureInterface* second = AddFieldMap(roots);
    // Both textures now use the first one's generator. The second's own generator is out of the
    // scene and must not reach the file, nor stay alive once the roots are gone.
    second->ReplaceReference(0, first->GetReference(0));
    bytes = SaveToBytes(roots.All());
  }
  EXPECT_EQ(LiveObjectCount(), before);
  LoadAttempt attempt = LoadFromBytes(bytes);
  ASSERT_TRUE(attempt.loaded) << attempt.error;
  // Two textures, one shared generator and two output stages. Storing the generator once per
  // texture would give 6.
  EXPECT_EQ(attempt.scene.objectCount, 5);
  ASSERT_EQ(attempt.scene.roots->Count(), 2);
  ReferenceTarget* a = attempt.scene.roots->Root(0);
  ReferenceTarget* b = attempt.scene.roots->Root(1);
  EXPECT_EQ(a->GetReference(0), b->GetReference(0));
  // The output stages were never shared, so loading must keep them apart.
  EXPECT_NE(a->GetReference(1), b->GetReference(1));
  EXPECT_EQ(minihost::ReferenceCountOf(a->GetReference(0)), 2);
  // The five objects of the file and the roots holder.
  EXPECT_EQ(LiveObjectCount(), before + 6);
}

TEST_F(SceneFile, FilesOnDiskRoundTrip) {
  testing_support::TempDir dir;
  std::string path = dir.File("scene.kscn");
  size_t before = LiveObjectCount();
  {
    // The saved scene and the loaded one each live in a block of their own, so that the count
    // after both blocks shows whether either left an object behind.
    SceneRoots roots;
    AddFieldMap(roots)->SetFilterMode(2);
    std::string error;
    ASSERT_TRUE(SaveScene(path, roots.All(), 160, &error)) << error;
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"scene.kscn"}) << "a save leaves no other file";
  {
    LoadedScene scene;
    std::string error;
    ASSERT_TRUE(LoadScene(path, scene, &error)) << error;
    EXPECT_EQ(dynamic_cast<BitmapTextureInterface*>(scene.roots->Root(0))->GetFilterMode(), 2);
  }
  EXPECT_EQ(LiveObjectCount(), before);
  LoadedScene missing;
  std::string error;
  EXPECT_FALSE(LoadScene(dir.File("absent.kscn"), missing, &error));
  EXPECT_EQ(error, "file not found") << "the caller names the file";
}

// Scene of the older layout: the texture holds only chunk 16384 and stores three references:
// the generator, a target the texture no longer keeps, and the output stage.
Bytes OlderLayoutScene() {
  // Writes one object as a container of three parts in order: the class chunk with both halves of
  // the class id and the superclass id, the data container, and the references chunk. Each End
  // closes the innermost chunk still open, so the calls must stay nested as they are.
  auto object = [](ChunkWriter& w, Class_ID id, SuperClassId super, std::vector<int32_t> refs,
                   bool textureData) {
    w.BeginContainer(kObjectChunk);
    w.Begin(kClassChunk)
        .Int(static_cast<int32_t>(id.PartA()))
        .Int(static_cast<int32_t>(id.PartB()))
        .Int(static_cast<int32_t>(super))
        .End();
    w.BeginContainer(kObjectDataChunk);
    // The texture's data is this one empty container; the other objects get a data container with
    // nothing in it.
    if (textureData) w.BeginContainer(minihost::kestrum::kBaseDataChunk).End();
    w.End();
    // The number of references goes first, then one object index for each.
    w.Begin(kReferencesChunk).Int(static_cast<int32_t>(refs.size()));
    for (int32_t r : refs) w.Int(r);
    w.End();
    w.End();
  };
  ChunkWriter w;
  w.BeginContainer(kSettingsChunk).IntChunk(kTicksPerFrameChunk, 160).End();
  // Indices follow the order of these calls, with the texture as 0. Its references 1, 2 and 3 are
  // therefore the three objects written next, and moving a call would change what they name.
  object(w, kFieldMapClassId, kTexmapSuperClassId, {1, 2, 3}, true);
  object(w, minihost::kDefaultUVGenClassId, kUVGenSuperClassId, {}, false);
  object(w, minihost::kDefaultUVGenClassId, kUVGenSuperClassId, {}, false);  // not kept
  object(w, minihost::kDefaultTextureOutputClassId, kTextureOutputSuperClassId, {}, false);
  // One root, which is object 0, the texture.
  w.Begin(kRootsChunk).Int(1).Int(0).End();
  Bytes chunks = w.Finish();
  // The header is 8 bytes of magic and a 4-byte version, 12 in all, and the chunks start right
  // after it.
  Bytes bytes(kSceneMagic, kSceneMagic + sizeof kSceneMagic);
  uint32_t version = kSceneVersion;
  bytes.insert(bytes.end(), reinterpret_cast<unsigned char*>(&version),
               reinterpret_cast<unsigned char*>(&version) + sizeof version);
  bytes.insert(bytes.end(), chunks.begin(), chunks.end());
  return bytes;
}

TEST_F(SceneFile, OlderLayoutDropsTheSecondReferenceAndDeletesIt) {
  size_t before = LiveObjectCount();
  {
    LoadAttempt attempt = LoadFromBytes(OlderLayoutScene());
    ASSERT_TRUE(attempt.loaded) << attempt.error;
    auto* map = dynamic_cast<BitmapTextureInterface*>(attempt.scene.roots->Root(0));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->NumRefs(), 2);
    ASSERT_NE(map->GetReference(0), nullptr);
    ASSERT_NE(map->GetReference(1), nullptr);
    EXPECT_EQ(map->GetReference(0)->ClassID(), minihost::kDefaultUVGenClassId);
    // The output stage was the third reference in the file. With the middle one dropped it moves
    // up to index 1, so a load that kept the file's positions would find a generator here.
    EXPECT_EQ(map->GetReference(1)->ClassID(), minihost::kDefaultTextureOutputClassId);
    EXPECT_EQ(attempt.scene.olderLayoutNotices, 0);  // no legacy name
    // Holder, texture, generator and output stage: the dropped target and both defaults are gone.
    EXPECT_EQ(LiveObjectCount(), before + 4);
  }
  EXPECT_EQ(LiveObjectCount(), before);
}

TEST_F(SceneFile, EveryTruncationFailsCleanly) {
  Bytes bytes = SmallScene();
  // Runs from the empty file to one byte short of the whole. Cuts that fall exactly between two
  // chunks are among them, where each chunk read so far is complete and the missing rest must
  // still be noticed.
  for (size_t size = 0; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    std::string error =
        ExpectFailure(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(size)));
    // Whatever the cut, the error must state a byte offset.
    EXPECT_NE(error.find("byte "), std::string::npos) << error;
  }
}

TEST_F(SceneFile, WrongMagicOrVersionIsNotAScene) {
  Bytes bytes = SmallScene();
  Bytes magic = bytes;
  // Any changed byte among the first 8 breaks the magic, and the error points at byte 0, not at
  // the changed one.
  magic[1] = 'X';
  EXPECT_NE(ExpectFailure(magic).find("byte 0: not a scene file: wrong magic"), std::string::npos);
  Bytes version = bytes;
  // The version follows the magic, at offset 8.
  PutU32(version, 8, 2);
  EXPECT_NE(ExpectFailure(version).find("byte 8: unsupported scene format version 2"),
            std::string::npos);
  // With less than a header to read, the answer is about the length, not about the magic.
  EXPECT_NE(ExpectFailure(Bytes{'M', 'H'}).find("shorter than the 12-byte header"),
            std::string::npos);
}

TEST_F(SceneFile, ChunkRunningPastItsParentNamesTheObjectAndTheOffset) {
  Bytes bytes = SmallScene();
  int64_t filter = FindChunk(bytes, kFilterModeChunk, kSceneHeaderSize);
  ASSERT_GT(filter, 0);
  // The size field lies 2 bytes into the chunk, after its id. 0x400 is the 1024 the error quotes,
  // more than the enclosing chunk has left. The offset expected below is that of the chunk's
  // start, not of the damaged field.
  PutU32(bytes, static_cast<uint64_t>(filter) + 2, 0x400);
  std::string error = ExpectFailure(bytes);
  EXPECT_NE(error.find("object 0 (class 0x185E5729:0x1E7550F8"), std::string::npos) << error;
  EXPECT_NE(error.find("byte " + std::to_string(filter) +
                       ": chunk 20482 of size 1024 runs past "
                       "the end of its parent"),
            std::string::npos)
      << error;
}

TEST_F(SceneFile, ChunkSizeBelowItsHeaderIsDamage) {
  Bytes bytes = SmallScene();
  std::vector<uint64_t> objects = FindChunks(bytes, kObjectChunk, kSceneHeaderSize);
  ASSERT_EQ(objects.size(), 3u);
  // The top bit of the size field marks a container and the other 31 bits are the size, header
  // included. 0x80000003 is thus a container of size 3, less than its own 6-byte header; a reader
  // that trusted it would step to a place inside the header.
  PutU32(bytes, objects[1] + 2, 0x80000003);
  std::string error = ExpectFailure(bytes);
  EXPECT_NE(error.find("byte " + std::to_string(objects[1]) + ": chunk 512 states size 3"),
            std::string::npos)
      << error;
}

TEST_F(SceneFile, UnknownClassNamesTheObject) {
  Bytes bytes = SmallScene();
  std::vector<uint64_t> classes = FindChunks(bytes, kClassChunk, kSceneHeaderSize);
  ASSERT_EQ(classes.size(), 3u);
  for (size_t i : {0u, 2u}) {  // the first object, and the last, after two were made
    Bytes damaged = bytes;
    // The first half of the class id comes right after the 6-byte chunk header. For object 2 the
    // load has already made two objects by then, and the count in ExpectFailure shows that they
    // were deleted.
    PutU32(damaged, classes[i] + 6, 0x0BADC1A5);
    std::string error = ExpectFailure(damaged);
    EXPECT_NE(error.find("object " + std::to_string(i) + " (class 0x0BADC1A5:"), std::string::npos)
        << error;
    EXPECT_NE(error.find("unknown class"), std::string::npos) << error;
  }
}

TEST_F(SceneFile, IndexOutsideTheObjectsIsRefused) {
  Bytes bytes = SmallScene();
  std::vector<uint64_t> refs = FindChunks(bytes, kReferencesChunk, kSceneHeaderSize);
  ASSERT_EQ(refs.size(), 3u);
  // The valid indices are 0 to 2, so 3 is the first one past the end; 99 lies far beyond it and -2
  // below the range.
  for (int32_t bad : {3, 99, -2}) {
    SCOPED_TRACE(bad);
    Bytes damaged = bytes;
    // Skips the chunk header (6), the count (4) and reference 0 (4).
    PutU32(damaged, refs[0] + 6 + 4 + 4, static_cast<uint32_t>(bad));  // reference 1
    std::string error = ExpectFailure(damaged);
    EXPECT_NE(error.find("object 0"), std::string::npos) << error;
    EXPECT_NE(error.find("reference 1 names object " + std::to_string(bad) +
                         ", but the file holds 3 objects"),
              std::string::npos)
        << error;
  }
  int64_t roots = FindChunk(bytes, kRootsChunk, kSceneHeaderSize);
  Bytes damaged = bytes;
  // Skips the chunk header and the count to reach the first root's index.
  PutU32(damaged, static_cast<uint64_t>(roots) + 6 + 4, 7);
  EXPECT_NE(ExpectFailure(damaged).find("root 0 names object 7"), std::string::npos);
  Bytes counted = bytes;
  // The 12 bytes of payload hold the count and two indices, while 100 entries would need 404
  // bytes.
  PutU32(counted, refs[0] + 6, 100);  // a count the chunk cannot hold
  EXPECT_NE(ExpectFailure(counted).find("states 100 entries in 12 bytes"), std::string::npos);
}

TEST_F(SceneFile, FailingLoadNamesTheObject) {
  Bytes bytes = SmallScene();
  int64_t info = FindChunk(bytes, kBitmapInfoChunk, kSceneHeaderSize);
  ASSERT_GT(info, 0);
  // The image name's string chunk comes first inside 20496; its terminating 0 becomes 'x'.
  uint32_t nameSize = 0;
  // Skips the header of the outer chunk (6) and the id of the first chunk inside it (2) to read
  // that inner chunk's size. The size includes the inner header, so the string's last byte is at
  // info + 6 + nameSize - 1: for "a.png" the size is 6 + 6 = 12 and the terminating 0 is at info +
  // 17.
  std::memcpy(&nameSize, bytes.data() + info + 6 + 2, sizeof nameSize);
  bytes[static_cast<size_t>(info) + 6 + nameSize - 1] = 'x';
  std::string error = ExpectFailure(bytes);
  EXPECT_NE(error.find("object 0 (class 0x185E5729:0x1E7550F8"), std::string::npos) << error;
  EXPECT_NE(error.find("its Load failed with result 2"), std::string::npos) << error;
  // The error joins both accounts: the result the object's Load answered, and what was wrong with
  // the bytes.
  EXPECT_NE(error.find("lacks its terminating 0"), std::string::npos) << error;
}

TEST_F(SceneFile, FileWithoutRootsIsCutShort) {
  Bytes bytes = SmallScene();
  int64_t roots = FindChunk(bytes, kRootsChunk, kSceneHeaderSize);
  // The cut falls where the roots chunk would begin, so all chunks before it are whole and its
  // absence is the one thing wrong. The offset in the error is then also the length of the file.
  Bytes cut(bytes.begin(), bytes.begin() + roots);
  EXPECT_NE(ExpectFailure(cut).find("byte " + std::to_string(roots) +
                                    ": the file ends without its roots chunk"),
            std::string::npos);
}

// An object whose Save fails, and a sink that runs out of room.
class UnsavableTarget final : public ReferenceTarget {
 public:
  // The error expected from a failed save quotes these two numbers.
  Class_ID ClassID() override { return Class_ID(0x5CE00001, 0x5CE00002); }
  SuperClassId SuperClassID() override { return 0x5CE; }
  IOResult Save(ISave*) override { return kIoError; }
};

// A memory sink with a ceiling, used to make a save fail at a chosen depth.
class FullSink final : public ByteSink {
 public:
  explicit FullSink(uint64_t room) : capacity(room) {}
  bool Append(const void* bytes, uint64_t count) override {
    // An append that does not fit is refused whole and stores nothing, while one that fills the
    // room exactly still succeeds.
    if (inner.Size() + count > capacity) return false;
    return inner.Append(bytes, count);
  }
  // Not held to the capacity: the room limits what is appended, and an overwrite is passed on as
  // it is.
  bool Overwrite(uint64_t offset, const void* bytes, uint64_t count) override {
    return inner.Overwrite(offset, bytes, count);
  }
  uint64_t Size() const override { return inner.Size(); }

 private:
  uint64_t capacity;
  MemorySink inner;
};

TEST_F(SceneFile, SaveFailuresAreReported) {
  // A local object, handed to the saves by address, so it must outlive the last of them at the end
  // of this test.
  UnsavableTarget unsavable;
  MemorySink sink;
  std::string error;
  EXPECT_FALSE(SaveSceneTo(sink, {&unsavable}, 160, &error));
  EXPECT_NE(error.find("object 0 (class 0x5CE00001:0x5CE00002): its Save failed"),
            std::string::npos)
      << error;

  SceneRoots roots;
  AddFieldMap(roots);
  // No room even for the 12-byte header, then the header and 8 bytes more, then a stop further
  // into the chunks.
  for (uint64_t room : {0u, 20u, 100u}) {
    FullSink full(room);
    // Cleared on each pass, so that a message left by the pass before cannot satisfy the check
    // below.
    error.clear();
    EXPECT_FALSE(SaveSceneTo(full, roots.All(), 160, &error));
    EXPECT_FALSE(error.empty());
  }

  testing_support::TempDir dir;
  EXPECT_FALSE(SaveScene(dir.File("no-folder/s.kscn"), roots.All(), 160, &error));
  // A failed save names the path itself, unlike a failed load, which leaves that to its caller.
  EXPECT_EQ(error, "cannot write " + dir.File("no-folder/s.kscn") + ": no such file or directory");
  std::string path = dir.File("kept.kscn");
  ASSERT_TRUE(SaveScene(path, roots.All(), 160, &error)) << error;
  auto size = std::filesystem::file_size(path);
  // The same path again, now with a root that cannot be saved: the good file must survive, so the
  // new content may not replace it before the save has succeeded.
  EXPECT_FALSE(SaveScene(path, {&unsavable}, 160, &error));
  EXPECT_EQ(std::filesystem::file_size(path), size) << "a failed save leaves the old file";
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"kept.kscn"}) << "a failed save leaves no other file";
}

}  // namespace
}  // namespace scene_tests
