/*
 * Tests the plain bitmap map from construction to storage: its default sub-objects, how it picks
 * and reads the frame for a time, how long its result stays valid, and what reset, clone and load
 * keep. Images are written to temporary folders with known grey levels, so a colour read back
 * tells which row or frame was used. A file name alone loads nothing; tests call LoadMapFiles or
 * LoadFrameForTime before they evaluate. Most image tests turn filtering off, so that single
 * pixels can be compared exactly.
 */
#include "minihost/plainmap/plain_bitmap_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/ticks.h"
#include "minihost/app/kestrum_identity.h"
#include "minihost/core/class_registry.h"
#include "minihost/core/remap_dir.h"
#include "minihost/mapping/default_texture_output.h"
#include "minihost/mapping/default_uvgen.h"
#include "minihost/plainmap/plain_map_class.h"
#include "minihost/bmm/host_bitmap_manager.h"
#include "minihost/bmm/load_failure_capture.h"
#include "tests/support/chunk_round_trip.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"

namespace minihost {
namespace {

using testing_support::ChannelValues;
using testing_support::ImageShape;
using testing_support::TempDir;
using testing_support::Widen8;

struct DeleteThisDeleter {
  void operator()(Animatable* object) const { object->DeleteThis(); }
};
using MapPtr = std::unique_ptr<PlainBitmapMap, DeleteThisDeleter>;

// Turns a 16-bit channel into the map's float range. The divisor is 65536, so a full channel of
// 65535 reads as about 0.99998 and not as 1.
constexpr float kScale = 1.0f / 65536.0f;

// Without a file name the map is left as constructed, with no image to load.
MapPtr NewMap(const std::string& file = "") {
  MapPtr map(new PlainBitmapMap());
  if (!file.empty()) map->SetMapName(file.c_str());
  return map;
}

ShadingContext At(float u, float v) {
  ShadingContext sc;
  sc.uvw = {u, v, 0.0f};
  return sc;
}

// A list of frames of one grey level each: frame n is 10 × (n + 1).
std::string WriteGreySequence(const TempDir& folder, int frames) {
  std::vector<std::string> lines;
  for (int n = 0; n < frames; ++n) {
    std::string name = "grey" + std::to_string(n) + ".png";
    uint16_t level = static_cast<uint16_t>(10 * (n + 1));
    testing_support::WriteSolidImage(folder.Path() / name, ImageShape{4, 4, 3, 8},
                                     {level, level, level, 0});
    // The list holds bare file names, which works because the images lie in the same folder as the
    // list.
    lines.push_back(name);
  }
  return testing_support::WriteTextLines(folder.Path() / "greys.ifl", lines);
}

TEST(PlainBitmapMap, ANewMapHoldsADefaultGeneratorAndOutputStage) {
  MapPtr map = NewMap();
  EXPECT_EQ(map->ClassID(), kPlainBitmapMapClassId);
  EXPECT_EQ(map->SuperClassID(), kTexmapSuperClassId);
  ASSERT_EQ(map->NumRefs(), 2);
  auto* generator = dynamic_cast<DefaultUVGen*>(map->GetReference(0));
  ASSERT_NE(generator, nullptr);
  EXPECT_EQ(generator->Blur(), kPlainMapGeneratorBlur);
  auto* output = dynamic_cast<DefaultTextureOutput*>(map->GetReference(1));
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->Settings(), TextureOutputSettings{});
  // An index past the last reference answers null.
  EXPECT_EQ(map->GetReference(2), nullptr);
  EXPECT_EQ(map->GetGenerator(), generator);
  EXPECT_EQ(map->GetOutputStage(), output);
  EXPECT_EQ(map->GetFilterMode(), kPlainFilterPyramidal);
  EXPECT_EQ(map->GetPlaybackRate(), 1.0f);
}

TEST(PlainBitmapMap, ItsClassIsRegisteredForScenesAndTheRenderCommand) {
  const RegisteredClass* registered = FindClass(kPlainBitmapMapClassId, kTexmapSuperClassId);
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered->descriptor, PlainBitmapMapClassDesc());
  EXPECT_EQ(registered->category, "2D maps");
  Animatable* made = CreateInstance(kPlainBitmapMapClassId, kTexmapSuperClassId);
  ASSERT_NE(dynamic_cast<PlainBitmapMap*>(made), nullptr);
  made->DeleteThis();
}

TEST(PlainBitmapMap, EvaluationsWithoutAnImage) {
  MapPtr map = NewMap();
  ShadingContext sc = At(0.5f, 0.5f);
  EXPECT_EQ(map->EvaluateColor(sc), (RgbaColor{0, 0, 0, 0}));
  EXPECT_EQ(map->EvaluateMono(sc), 0.0f);
  EXPECT_EQ(map->EvaluateNormalPerturbation(sc), (Vector3{0, 0, 0}));
  // Two kinds of black: a map without an image is fully transparent, while switching maps off in
  // the context gives an opaque black with alpha 1.
  sc.mapsEnabled = 0;
  EXPECT_EQ(map->EvaluateColor(sc), (RgbaColor{0, 0, 0, 1}));
  EXPECT_EQ(map->LoadFrameForTime(0), kBmmNoFile);
}

TEST(PlainBitmapMap, ReadsTheWholeFrameWithoutFields) {
  TempDir folder;
  // Rows alternate between two greys, as the two fields of a frame would.
  std::string file = testing_support::WriteImage(
      folder.Path() / "rows.png", ImageShape{4, 4, 3, 8}, [](int, int y) -> ChannelValues {
        uint16_t g = y % 2 == 0 ? 50 : 200;
        return {g, g, g, 0};
      });
  MapPtr map = NewMap(file);
  map->SetFilterMode(kPlainFilterNone);
  EXPECT_EQ(map->LoadMapFiles(0), 1);
  ASSERT_NE(map->GetBitmap(), nullptr);
  // An image without alpha shows opaque.
  EXPECT_EQ(map->GetAlphaSource(), kPlainAlphaNone);
  // Output line y of a full-frame quad of four lines reads source row y, whatever the time.
  for (TimeTicks t : {0, GetTicksPerFrame() / 2 + 1}) {
    map->LoadMapFiles(t);
    for (int y = 0; y < 4; ++y) {
      // v runs upwards while rows are counted downwards: row 0 is read at v = 0.875 and row 3 at v
      // = 0.125, each at the middle of its row.
      ShadingContext sc = At(0.5f, 1.0f - (y + 0.5f) / 4);
      RgbaColor c = map->EvaluateColor(sc);
      EXPECT_EQ(c.r, Widen8(y % 2 == 0 ? 50 : 200) * kScale) << t << " " << y;
      EXPECT_EQ(c.a, 65535 * kScale);
    }
  }
}

TEST(PlainBitmapMap, MovesToTheFrameOfEachTime) {
  TempDir folder;
  MapPtr map = NewMap(WriteGreySequence(folder, 3));
  map->SetFilterMode(kPlainFilterNone);
  const TimeTicks tpf = GetTicksPerFrame();
  // The order 0, 2, 1 moves both forwards and backwards, and the second round returns to frames
  // that were shown before.
  for (int round = 0; round < 2; ++round) {
    for (int frame : {0, 2, 1}) {
      // Half a frame past the start still belongs to the same frame, so times are rounded down and
      // not to the nearest frame.
      EXPECT_EQ(map->LoadFrameForTime(frame * tpf + tpf / 2), kBmmOk);
      EXPECT_EQ(map->LoadedFrame(), frame);
      ShadingContext sc = At(0.5f, 0.5f);
      EXPECT_EQ(map->EvaluateColor(sc).g, Widen8(10 * (frame + 1)) * kScale) << frame;
    }
  }
  // Ping pong turns at the end: the time of frame 3 shows frame 2 again.
  map->SetEndCondition(kPlainEndPingPong);
  map->LoadFrameForTime(3 * tpf);
  EXPECT_EQ(map->LoadedFrame(), 2);
  // A sequence is valid only at the instant asked for.
  Interval valid = Interval::Forever();
  map->Update(5, valid);
  EXPECT_EQ(valid, Interval::Instant(5));
}

TEST(PlainBitmapMap, AFrameThatCannotBeReadIsReportedAndReadsBlack) {
  TempDir folder;
  MapPtr map = NewMap(WriteGreySequence(folder, 3));
  map->SetFilterMode(kPlainFilterNone);
  ASSERT_EQ(map->LoadFrameForTime(0), kBmmOk);
  // A file of the list goes after the load.
  std::filesystem::remove(folder.Path() / "grey1.png");
  {
    // The capture covers only the failing load. The manager's last error outlives this scope and
    // is read again below.
    bmm::LoadFailureCapture failures;
    EXPECT_NE(map->LoadFrameForTime(GetTicksPerFrame()), kBmmOk);
    EXPECT_TRUE(failures.Failed());
    EXPECT_EQ(failures.Error(), TheManager->LastError());
  }
  const std::string error = TheManager->LastError();
  EXPECT_NE(error.find("grey1.png"), std::string::npos) << error;
  ShadingContext sc = At(0.5f, 0.5f);
  // The failed frame reads black instead of going on showing the grey of frame 0.
  EXPECT_EQ(map->EvaluateColor(sc).g, 0.0f);
  // The next frame reads again.
  EXPECT_EQ(map->LoadFrameForTime(2 * GetTicksPerFrame()), kBmmOk);
  EXPECT_EQ(map->EvaluateColor(sc).g, Widen8(30) * kScale);
}

TEST(PlainBitmapMap, AStillImageKeepsTheValidityOfItsGeneratorAndOutputStage) {
  TempDir folder;
  MapPtr map = NewMap(testing_support::WriteSolidImage(folder.Path() / "still.png",
                                                       ImageShape{2, 2, 3, 8}, {1, 2, 3, 0}));
  // This interval does not even contain time 7, so the expected instant shows that Update replaces
  // it rather than narrowing it.
  Interval valid(3, 4);
  map->Update(7, valid);
  EXPECT_EQ(valid, Interval::Instant(7)) << "nothing loaded yet";
  map->LoadMapFiles(7);
  PartSelector part = kAllParts;
  map->OnReferenceChanged(Interval::Forever(), nullptr, part, kRefMsgChange);
  map->Update(7, valid);
  // The interval went in as the instant 7 and comes out as forever. The map therefore sets the
  // caller's interval, unlike the default generator's Update, which leaves it as it was.
  EXPECT_EQ(valid, Interval::Forever());
}

TEST(PlainBitmapMap, ReleasingBitmapsAndReset) {
  TempDir folder;
  std::string file = testing_support::WriteSolidImage(folder.Path() / "still.png",
                                                      ImageShape{2, 2, 3, 8}, {1, 2, 3, 0});
  MapPtr map = NewMap(file);
  map->LoadMapFiles(0);
  ASSERT_NE(map->GetBitmap(), nullptr);
  // A command the map does not handle answers 0 and leaves the bitmap loaded.
  EXPECT_EQ(map->HostCommand(81, 0), 0);
  EXPECT_NE(map->GetBitmap(), nullptr);
  EXPECT_EQ(map->HostCommand(kHostCommandReleaseBitmaps, 0), 1);
  EXPECT_EQ(map->GetBitmap(), nullptr);

  map->SetFilterMode(kPlainFilterSummedArea);
  map->SetStartTime(320);
  map->LoadMapFiles(0);
  // Reset drops the bitmap and restores the filter mode, but the start time and the file name stay
  // as they were set.
  map->Reset();
  EXPECT_EQ(map->GetBitmap(), nullptr);
  EXPECT_EQ(map->GetFilterMode(), kPlainFilterPyramidal);
  EXPECT_EQ(map->GetStartTime(), 320);
  EXPECT_EQ(std::string(map->GetMapName()), file);
}

TEST(PlainBitmapMap, CloneAndStorageKeepTheImageAndTheSettings) {
  // The image need not exist, since nothing in this test loads it; only the name and the settings
  // are compared.
  MapPtr map = NewMap("/images/clip.ifl");
  map->SetName("baseline");
  map->SetFilterMode(kPlainFilterNone);
  map->SetAlphaSource(kPlainAlphaRgbIntensity);
  map->SetEndCondition(kPlainEndHold);
  map->SetMonoOutput(1);
  // A negative start time shows that the sign survives storage.
  map->SetStartTime(-480);
  map->SetPlaybackRate(0.5f);
  dynamic_cast<DefaultUVGen*>(map->GetGenerator())->SetTiling(2.0f, 2.0f);

  // Used for the clone and for the loaded map alike, so both ways of copying are held to the same
  // list. Neither may bring a loaded bitmap along.
  auto check = [](PlainBitmapMap& copy) {
    EXPECT_EQ(std::string(copy.GetMapName()), "/images/clip.ifl");
    EXPECT_EQ(copy.GetFilterMode(), kPlainFilterNone);
    EXPECT_EQ(copy.GetAlphaSource(), kPlainAlphaRgbIntensity);
    EXPECT_EQ(copy.GetEndCondition(), kPlainEndHold);
    EXPECT_EQ(copy.GetMonoOutput(0), 1);
    EXPECT_EQ(copy.GetStartTime(), -480);
    EXPECT_EQ(copy.GetPlaybackRate(), 0.5f);
    EXPECT_EQ(copy.GetBitmap(), nullptr);
  };

  CloneRemapDir remap;
  MapPtr clone(dynamic_cast<PlainBitmapMap*>(map->Clone(remap)));
  ASSERT_NE(clone, nullptr);
  check(*clone);
  EXPECT_EQ(clone->GetName(), "baseline");
  auto* clonedGenerator = dynamic_cast<DefaultUVGen*>(clone->GetGenerator());
  ASSERT_NE(clonedGenerator, nullptr);
  // The clone needs a generator of its own; a shared one would let a change of tiling in one map
  // alter the other.
  EXPECT_NE(clonedGenerator, map->GetGenerator());
  EXPECT_EQ(clonedGenerator->Settings().uTiling, 2.0f);

  MapPtr loaded = NewMap();
  ASSERT_EQ(testing_support::LoadChunks(*loaded, testing_support::SaveChunks(*map)), kIoOk);
  check(*loaded);
  EXPECT_EQ(loaded->GetName(), "baseline");
}

TEST(PlainBitmapMap, AFieldOrderPresetMeansNothingToIt) {
  MapPtr map = NewMap("x.png");
  // A chunk id that this map has no use for must be passed over without an error and without
  // touching the settings it holds.
  EXPECT_EQ(testing_support::LoadChunks(
                *map, testing_support::ChunkWriter().IntChunk(minihost::kestrum::kFieldOrderChunk, 1).Finish()),
            kIoOk);
  EXPECT_EQ(std::string(map->GetMapName()), "x.png");
}

TEST(PlainBitmapMap, FullNameShowsTheFilePart) {
  MapPtr map = NewMap("/some/where/f.tga");
  map->SetName("M");
  // Only the part after the last slash is shown, behind the map's own name and the class name.
  EXPECT_EQ(map->GetFullName(), "M  ( Plain Bitmap ) f.tga");
}

}  // namespace
}  // namespace minihost
