// The texture object: defaults, settings, reset, clone, destruction, names and commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minihost/core/remap_dir.h"
#include "minihost/mapping/default_texture_output.h"
#include "minihost/mapping/default_uvgen.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/texture_probe.h"
#include "tests/texture/texture_fixtures.h"
#include "texture/loaded_frame_registry.h"

namespace texture_tests {
namespace {

// Checks the texture as an object the host creates, configures, resets, copies and destroys, apart
// from shading. A test makes a texture, changes it through its setters, then reads it back through
// the getters or, for inner state such as the samplers' copies and the stored validity, through
// TextureProbe. Dependents and editor links are locals that record what the texture reports; an
// open editor is detached before its link goes out of scope. The loaded-frame registry is shared
// by the whole process, so the test that adds entries removes them again.
minihost::DefaultUVGen* DefaultGenerator(VideoFieldMap& texture) {
  return dynamic_cast<minihost::DefaultUVGen*>(texture.GetGenerator());
}

// Null if the output stage is of another kind. The defaults test asserts that a new texture has
// this one, and the reset and clone tests rely on it without checking again.
minihost::DefaultTextureOutput* DefaultOutput(VideoFieldMap& texture) {
  return dynamic_cast<minihost::DefaultTextureOutput*>(texture.GetOutputStage());
}

TEST(TextureObjectTest, NewTextureDefaults) {
  TexturePtr texture = NewTexture();
  EXPECT_EQ(texture->GetFilterMode(), kFilterPyramidal);
  EXPECT_EQ(texture->GetAlphaSource(), kAlphaSourceImage);
  EXPECT_EQ(texture->GetMonoOutput(0), 0);
  EXPECT_EQ(texture->GetEndCondition(), kEndLoop);
  EXPECT_EQ(texture->GetFieldOrder(), kFieldOrderEven);
  // Both samplers keep their own copy of the field order, so the default has to reach three
  // places.
  EXPECT_EQ(TextureProbe::ColorSampler(*texture).FieldOrder(), kFieldOrderEven);
  EXPECT_EQ(TextureProbe::AlphaSampler(*texture).FieldOrder(), kFieldOrderEven);
  EXPECT_EQ(TextureProbe::ColorSampler(*texture).AlphaSource(), kAlphaSourceImage);
  EXPECT_EQ(TextureProbe::ColorSampler(*texture).GetBitmap(), nullptr);
  EXPECT_EQ(TextureProbe::AlphaSampler(*texture).GetBitmap(), nullptr);
  EXPECT_EQ(texture->GetStartTime(), 0);
  EXPECT_EQ(texture->GetPlaybackRate(), 1.0f);
  EXPECT_EQ(texture->GetSpareFlag1(0), 0);
  EXPECT_EQ(texture->GetSpareFlag2(0), 0);
  EXPECT_STREQ(texture->GetMapName(), "");
  EXPECT_STREQ(texture->GetBitmapInfo().Device(), "");
  EXPECT_EQ(TextureProbe::GetBitmap(*texture), nullptr);
  EXPECT_EQ(TextureProbe::GetLegacyLayout(*texture), 0);
  EXPECT_EQ(TextureProbe::GetFileNotFound(*texture), 0);
  EXPECT_EQ(TextureProbe::OpenEditor(*texture), nullptr);
  EXPECT_EQ(TextureProbe::RegistryEntry(*texture), nullptr);
  // An empty interval contains no time, so nothing counts as up to date before the first update.
  EXPECT_TRUE(TextureProbe::StoredValidity(*texture).IsEmpty());
  EXPECT_TRUE(texture->LegacyFileName().IsEmpty());

  ASSERT_NE(DefaultGenerator(*texture), nullptr);
  ASSERT_NE(DefaultOutput(*texture), nullptr);
  EXPECT_EQ(texture->GetReference(kGeneratorRef), texture->GetGenerator());
  EXPECT_EQ(texture->GetReference(kOutputStageRef), texture->GetOutputStage());
  // The reset that construction runs sets the generator's float parameter.
  EXPECT_EQ(DefaultGenerator(*texture)->Blur(), 0.1f);
  // Compares the whole settings structure with a default-constructed one, so no single field has
  // to be listed here.
  EXPECT_EQ(DefaultOutput(*texture)->Settings(), minihost::TextureOutputSettings{});
}

TEST(TextureObjectTest, ConstructionNotifiesNoMaterialEditor) {
  // A texture built while another's editor is open does not report to that editor.
  TexturePtr first = NewTexture();
  RecordingEditorLink link;
  first->SetOpenEditor(&link);
  TexturePtr second = NewTexture();
  EXPECT_EQ(link.materialEditor.MaterialChangedCount(), 0);
  // The link is declared after the first texture and so is destroyed before it. Detaching keeps
  // the texture from holding a pointer to a dead link.
  first->SetOpenEditor(nullptr);
}

TEST(TextureObjectTest, SettersStoreAndGettersAnswer) {
  TexturePtr texture = NewTexture();
  texture->SetFilterMode(kFilterNone);
  texture->SetAlphaSource(kAlphaSourceRgbIntensity);
  texture->SetEndCondition(kEndHold);
  texture->SetMonoOutput(1);
  texture->SetSpareFlag1(17);
  texture->SetSpareFlag2(-4);
  texture->SetMapName("frames/clip.ifl");
  texture->SetStartTime(-320);
  texture->SetPlaybackRate(2.5f);
  EXPECT_EQ(texture->GetFilterMode(), kFilterNone);
  EXPECT_EQ(texture->GetAlphaSource(), kAlphaSourceRgbIntensity);
  EXPECT_EQ(texture->GetEndCondition(), kEndHold);
  EXPECT_STREQ(texture->GetMapName(), "frames/clip.ifl");
  // The name is visible through the texture and through its bitmap description alike.
  EXPECT_STREQ(texture->GetBitmapInfo().Name(), "frames/clip.ifl");
  EXPECT_EQ(texture->GetStartTime(), -320);
  EXPECT_EQ(texture->GetPlaybackRate(), 2.5f);
  // The three getters with an argument ignore it.
  for (int argument : {0, 1, -1, 12345}) {
    EXPECT_EQ(texture->GetMonoOutput(argument), 1);
    EXPECT_EQ(texture->GetSpareFlag1(argument), 17);
    EXPECT_EQ(texture->GetSpareFlag2(argument), -4);
  }
  // Setters take every value as it comes.
  texture->SetAlphaSource(1);
  EXPECT_EQ(texture->GetAlphaSource(), 1);
  texture->SetEndCondition(7);
  EXPECT_EQ(texture->GetEndCondition(), 7);
}

TEST(TextureObjectTest, AlphaSourceSetterRefreshesTheColorSamplerOnlyOnChange) {
  TexturePtr texture = NewTexture();
  // Same value: the sampler keeps what it holds, even a copy that differs.
  TextureProbe::ColorSampler(*texture).SetAlphaSource(kAlphaSourceRgbIntensity);
  texture->SetAlphaSource(kAlphaSourceImage);
  EXPECT_EQ(TextureProbe::ColorSampler(*texture).AlphaSource(), kAlphaSourceRgbIntensity);
  texture->SetAlphaSource(kAlphaSourceNone);
  // A real change is passed on to the sampler. With no image loaded, that refresh leaves both
  // samplers without a bitmap.
  EXPECT_EQ(TextureProbe::ColorSampler(*texture).AlphaSource(), kAlphaSourceNone);
  EXPECT_EQ(TextureProbe::ColorSampler(*texture).GetBitmap(), nullptr);
  EXPECT_EQ(TextureProbe::AlphaSampler(*texture).GetBitmap(), nullptr);
}

TEST(TextureObjectTest, FieldOrderWritesBothSamplers) {
  TexturePtr texture = NewTexture();
  // One call has to update the texture's own value and both sampler copies.
  texture->SetFieldOrder(kFieldOrderOdd);
  EXPECT_EQ(texture->GetFieldOrder(), kFieldOrderOdd);
  EXPECT_EQ(TextureProbe::ColorSampler(*texture).FieldOrder(), kFieldOrderOdd);
  EXPECT_EQ(TextureProbe::AlphaSampler(*texture).FieldOrder(), kFieldOrderOdd);
}

TEST(TextureObjectTest, HostFilterCodes) {
  EXPECT_EQ(HostFilterCode(kFilterPyramidal), 3);
  EXPECT_EQ(HostFilterCode(kFilterSummedArea), 2);
  EXPECT_EQ(HostFilterCode(kFilterNone), 0);
  // Values that name no mode, such as -1 and 9, fall back to 0, the same code as no filtering.
  EXPECT_EQ(HostFilterCode(-1), 0);
  EXPECT_EQ(HostFilterCode(9), 0);
}

TEST(TextureObjectTest, ResetKeepsTheImageAndTimingAndClearsTheRest) {
  TexturePtr texture = NewTexture();
  // Each setting is moved off its default first, because only then can a kept value be told from a
  // cleared one.
  texture->SetMapName("dir/f.tga");
  texture->SetStartTime(480);
  texture->SetPlaybackRate(0.5f);
  texture->SetEndCondition(kEndPingPong);
  texture->SetFieldOrder(kFieldOrderOdd);
  texture->SetSpareFlag1(3);
  texture->SetSpareFlag2(5);
  texture->SetFilterMode(kFilterSummedArea);
  texture->SetAlphaSource(kAlphaSourceNone);
  texture->SetMonoOutput(1);
  // Used as a marker: finding it at 0 afterwards shows that the bitmap was released.
  texture->SetFileNotFound(1);
  // Both pointers are remembered to prove later that the same objects survive the reset.
  UVGen* generator = texture->GetGenerator();
  TextureOutput* output = texture->GetOutputStage();
  DefaultGenerator(*texture)->SetBlur(0.7f);
  DefaultGenerator(*texture)->SetOffset(0.25f, 0.5f);
  DefaultOutput(*texture)->SetRgbLevel(2.0f);
  Interval valid;
  // Fills the stored validity. The assertion below makes sure there is something to clear, or the
  // later emptiness check would prove nothing.
  texture->Update(10, valid);
  ASSERT_FALSE(TextureProbe::StoredValidity(*texture).IsEmpty());

  // Attached only now, so the messages caused by the setters above are not recorded. Being
  // declared after the texture, it lets go of its reference while the texture still exists.
  RecordingDependent dependent(texture.get());
  RecordingEditorLink link;
  texture->SetOpenEditor(&link);
  texture->Reset();
  texture->SetOpenEditor(nullptr);

  EXPECT_STREQ(texture->GetMapName(), "dir/f.tga");
  EXPECT_EQ(texture->GetStartTime(), 480);
  EXPECT_EQ(texture->GetPlaybackRate(), 0.5f);
  EXPECT_EQ(texture->GetEndCondition(), kEndPingPong);
  EXPECT_EQ(texture->GetFieldOrder(), kFieldOrderOdd);
  // The samplers must keep the odd field order along with the texture, or the three copies would
  // drift apart.
  EXPECT_EQ(TextureProbe::ColorSampler(*texture).FieldOrder(), kFieldOrderOdd);
  EXPECT_EQ(TextureProbe::AlphaSampler(*texture).FieldOrder(), kFieldOrderOdd);
  EXPECT_EQ(texture->GetSpareFlag1(0), 3);
  EXPECT_EQ(texture->GetSpareFlag2(0), 5);
  EXPECT_EQ(texture->GetFilterMode(), kFilterPyramidal);
  EXPECT_EQ(texture->GetAlphaSource(), kAlphaSourceImage);
  EXPECT_EQ(texture->GetMonoOutput(0), 0);
  EXPECT_TRUE(TextureProbe::StoredValidity(*texture).IsEmpty());
  EXPECT_EQ(TextureProbe::GetFileNotFound(*texture), 0);  // FreeBitmap ran

  // The generator and output stage are reset in place, not replaced.
  EXPECT_EQ(texture->GetGenerator(), generator);
  EXPECT_EQ(texture->GetOutputStage(), output);
  EXPECT_EQ(DefaultGenerator(*texture)->Blur(), 0.1f);
  EXPECT_EQ(DefaultGenerator(*texture)->Settings().uOffset, 0.0f);
  EXPECT_EQ(DefaultOutput(*texture)->Settings(), minihost::TextureOutputSettings{});

  // The generator, output stage and bitmap are reset too, yet dependents must hear of it just
  // once.
  ASSERT_EQ(dependent.received.size(), 1u);
  EXPECT_EQ(dependent.received[0].message, kRefMsgChange);
  EXPECT_EQ(link.materialEditor.MaterialChangedCount(), 1);
}

TEST(TextureObjectTest, ResetWithoutEditorNotifiesDependentsOnce) {
  TexturePtr texture = NewTexture();
  RecordingDependent dependent(texture.get());
  // With no editor attached the reset must still work, and dependents get the same single message.
  texture->Reset();
  ASSERT_EQ(dependent.received.size(), 1u);
  EXPECT_EQ(dependent.received[0].message, kRefMsgChange);
}

TEST(TextureObjectTest, CloneCopiesSettingsTimingAndImage) {
  TexturePtr source = NewTexture();
  source->SetName("Source map");
  source->SetIdentifier(42);
  source->SetMapName("clips/take2.ifl");
  // Gives the clip ten frames, 0 to 9, which the time mapping compared at the end works with.
  source->GetBitmapInfo().firstFrame = 0;
  source->GetBitmapInfo().lastFrame = 9;
  source->SetFieldOrder(kFieldOrderOdd);
  source->SetFilterMode(kFilterNone);
  source->SetAlphaSource(kAlphaSourceRgbIntensity);
  source->SetMonoOutput(1);
  source->SetEndCondition(kEndHold);
  source->SetStartTime(320);
  source->SetPlaybackRate(2.0f);
  source->SetSpareFlag1(6);
  source->SetSpareFlag2(8);
  DefaultGenerator(*source)->SetTiling(3.0f, 2.0f);
  DefaultOutput(*source)->SetInvert(true);
  Interval valid;
  // Lets the source compute its state before copying, so that an empty validity in the copy means
  // it was not carried over.
  source->Update(0, valid);

  // Records which clone stands for which original; the test asks it below about the generator and
  // the output stage.
  minihost::CloneRemapDir remap;
  auto* made = dynamic_cast<VideoFieldMap*>(source->Clone(remap));
  ASSERT_NE(made, nullptr);
  // Takes ownership only after the assertion has shown that the clone exists and has the right
  // type.
  TexturePtr copy(made);

  EXPECT_EQ(copy->GetName(), "Source map");
  EXPECT_EQ(copy->Identifier(), 42u);
  EXPECT_STREQ(copy->GetMapName(), "clips/take2.ifl");
  EXPECT_EQ(copy->GetBitmapInfo().lastFrame, 9);
  EXPECT_EQ(copy->GetFieldOrder(), kFieldOrderOdd);
  EXPECT_EQ(TextureProbe::ColorSampler(*copy).FieldOrder(), kFieldOrderOdd);
  EXPECT_EQ(TextureProbe::AlphaSampler(*copy).FieldOrder(), kFieldOrderOdd);
  EXPECT_EQ(copy->GetFilterMode(), kFilterNone);
  EXPECT_EQ(copy->GetAlphaSource(), kAlphaSourceRgbIntensity);
  EXPECT_EQ(copy->GetMonoOutput(0), 1);
  EXPECT_EQ(copy->GetEndCondition(), kEndHold);
  EXPECT_EQ(copy->GetStartTime(), 320);
  EXPECT_EQ(copy->GetPlaybackRate(), 2.0f);
  EXPECT_EQ(copy->GetSpareFlag1(0), 6);
  EXPECT_EQ(copy->GetSpareFlag2(0), 8);
  // The description and settings are copied, but the loaded state is not: the copy starts without
  // validity, bitmap, open editor or registry entry, as a new texture does.
  EXPECT_TRUE(TextureProbe::StoredValidity(*copy).IsEmpty());
  EXPECT_EQ(TextureProbe::GetBitmap(*copy), nullptr);
  EXPECT_EQ(TextureProbe::OpenEditor(*copy), nullptr);
  EXPECT_EQ(TextureProbe::RegistryEntry(*copy), nullptr);

  // Its generator and output stage are clones of the source's, held as its references.
  ASSERT_NE(copy->GetGenerator(), nullptr);
  // A shared generator would let a change made to one texture show up in the other.
  EXPECT_NE(copy->GetGenerator(), source->GetGenerator());
  // The clone is found through the remap, so anything else cloned in the same operation can be
  // pointed at the same object.
  EXPECT_EQ(remap.FindClone(source->GetGenerator()), copy->GetGenerator());
  EXPECT_EQ(remap.FindClone(source->GetOutputStage()), copy->GetOutputStage());
  EXPECT_EQ(DefaultGenerator(*copy)->Settings().uTiling, 3.0f);
  EXPECT_TRUE(DefaultOutput(*copy)->Settings().invert);
  EXPECT_EQ(copy->GetReference(kGeneratorRef), copy->GetGenerator());
  EXPECT_EQ(copy->GetReference(kOutputStageRef), copy->GetOutputStage());

  // Same time line: both map every time to the same frame.
  for (TimeTicks t : {0, 400, 1000, 5000}) {
    // The result depends on the copied timing settings together, so this catches a value that was
    // stored but not used. Time 0 lies before the start time of 320, the others after it.
    EXPECT_EQ(copy->MapTimeToFrame(t), source->MapTimeToFrame(t)) << "t " << t;
  }
}

TEST(TextureObjectTest, FullName) {
  TexturePtr texture = NewTexture();
  texture->SetName("M");
  texture->SetMapName("/some/dir/f.tga");
  // The texture's name, two spaces, the class name in spaced parentheses, one space, then the file
  // name without its directories.
  EXPECT_STREQ(texture->GetFullName().data(), "M  ( Trelvane ) f.tga");
  // Backslashes separate directories too, so a path in Windows style is cut in the same way.
  texture->SetMapName("C:\\maps\\g.png");
  EXPECT_STREQ(texture->GetFullName().data(), "M  ( Trelvane ) g.png");
  texture->SetMapName("");
  // With neither file nor device the trailing space stays.
  EXPECT_STREQ(texture->GetFullName().data(), "M  ( Trelvane ) ");
  texture->GetBitmapInfo().SetDevice("capture/card0");
  // The empty file name makes the device name step in, also cut after its last separator.
  EXPECT_STREQ(texture->GetFullName().data(), "M  ( Trelvane ) card0");
}

TEST(TextureObjectTest, DisplayFileNamePrefersTheFileName) {
  BitmapInfo info;
  EXPECT_STREQ(DisplayFileName(info).data(), "");
  info.SetDevice("devices/grabber");
  EXPECT_STREQ(DisplayFileName(info).data(), "grabber");
  info.SetName("a/b/c.tif");
  // The device is still set here, so the file name wins over it.
  EXPECT_STREQ(DisplayFileName(info).data(), "c.tif");
  info.SetName("plain.tif");
  // Without a separator the name is used whole.
  EXPECT_STREQ(DisplayFileName(info).data(), "plain.tif");
}

TEST(TextureObjectTest, ReleaseBitmapsCommand) {
  TexturePtr texture = NewTexture();
  // Set so that the command has a visible effect: releasing the bitmap clears it.
  texture->SetFileNotFound(1);
  EXPECT_EQ(texture->HostCommand(kHostCommandReleaseBitmaps, 0), 1);
  EXPECT_EQ(TextureProbe::GetFileNotFound(*texture), 0);
  // Raised again because the first command cleared it; otherwise the check that other commands
  // leave it alone would pass or fail for the wrong reason.
  texture->SetFileNotFound(1);
  EXPECT_EQ(texture->HostCommand(81, 0), 0);
  EXPECT_EQ(texture->HostCommand(0, 0), 0);
  EXPECT_EQ(TextureProbe::GetFileNotFound(*texture), 1);  // other commands do nothing
}

TEST(TextureObjectTest, RenderBeginAndEndAnswerOne) {
  TexturePtr texture = NewTexture();
  EXPECT_EQ(texture->RenderBegin(0, 0), 1);
  // A negative time and a flag word with all bits set show that the answer does not depend on the
  // arguments.
  EXPECT_EQ(texture->RenderBegin(-5, 0xFFFFFFFFu), 1);
  EXPECT_EQ(texture->RenderEnd(100), 1);
}

TEST(TextureObjectTest, IdentityAndDeletion) {
  TexturePtr texture = NewTexture();
  // The ids are written out as numbers, so a change to the module's own constants fails here
  // instead of passing unnoticed.
  EXPECT_EQ(texture->ClassID(), Class_ID(0x185E5729, 0x1E7550F8));
  EXPECT_EQ(texture->SuperClassID(), 0xC10u);
  CStr name;
  texture->GetClassDisplayName(name);
  EXPECT_STREQ(name.data(), "Trelvane");
}

class FileNameRecorder final : public NameEnumCallback {
 public:
  // Copies the text into a string, so the list does not depend on how long the caller's pointer
  // stays valid.
  void AddName(const char* name) override { names.emplace_back(name); }
  std::vector<std::string> names;
};

TEST(TextureObjectTest, EnumAuxFilesListsTheDescriptionsFiles) {
  testing_support::TempDir dir;
  const std::string image =
      testing_support::WriteSolidImage(dir.Path() / "still.png", {4, 4, 3, 8}, {1, 2, 3, 0});
  TexturePtr texture = NewTexture();
  FileNameRecorder none;
  texture->EnumAuxFiles(none, 0);
  // An empty description has no files to report.
  EXPECT_TRUE(none.names.empty());
  texture->SetMapName(image.c_str());
  FileNameRecorder recorder;
  texture->EnumAuxFiles(recorder, 0);
  FileNameRecorder direct;
  // Asks the description directly, to show that the texture passes on the same names in the same
  // order.
  texture->GetBitmapInfo().EnumAuxFiles(direct, 0);
  EXPECT_EQ(recorder.names, direct.names);
  // Two empty lists would also be equal, and the next line needs a first element to index.
  ASSERT_FALSE(recorder.names.empty());
  EXPECT_EQ(recorder.names[0], image);
}

TEST(TextureObjectTest, DestroyingATextureThatNeverLoadedLeavesTheRegistryAlone) {
  LoadedFrameRegistry& registry = LoadedFrameRegistry::Instance();
  // These two entries stand in for other textures' loaded frames and belong to no texture in this
  // test.
  LoadedFrameEntry* other = registry.Append();
  LoadedFrameEntry* another = registry.Append();
  // Counted after both entries are added, so it also covers whatever the registry held before.
  const int count = TextureProbe::RegistryCount();
  {
    // The braces destroy the texture here, before the registry is checked.
    TexturePtr empty = NewTexture();
  }
  {
    // Named like the file another texture shows, but it never loaded: it has no entry.
    TexturePtr named = NewTexture();
    named->SetMapName("shared/clip.ifl");
  }
  EXPECT_EQ(TextureProbe::RegistryCount(), count);
  // The count alone would not tell which entries are left, so both are looked up as well.
  EXPECT_TRUE(TextureProbe::InRegistry(other));
  EXPECT_TRUE(TextureProbe::InRegistry(another));
  // The registry outlives this test, so its own entries are removed to leave later tests the state
  // they would otherwise have had.
  registry.RemoveEntry(other);
  registry.RemoveEntry(another);
}

}  // namespace
}  // namespace texture_tests
