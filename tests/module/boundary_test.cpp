// No exception crosses into the host. Each function the host calls on the plug-in (its class
// descriptor, the texture, its samplers, its storage, its editor and the editor's pages) runs
// once with every one of its allocations refused in turn: each time it returns, and afterwards
// the texture still loads and shows its image, saves and loads, and opens its editor.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "editor/video_field_map_editor.h"
#include "host/reference.h"
#include "minihost/core/remap_dir.h"
#include "minihost/render/viewport_handles.h"
#include "minihost/scene/byte_sink.h"
#include "minihost/scene/byte_source.h"
#include "minihost/scene/load_stream.h"
#include "minihost/scene/save_stream.h"
#include "minihost/ui/material_editor.h"
#include "module/module.h"
#include "resources/resource.h"
#include "storage/chunk_ids.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/chunk_round_trip.h"
#include "tests/support/image_files.h"
#include "tests/support/linked_module.h"
#include "tests/support/temp_dir.h"
#include "tests/support/texture_probe.h"
#include "tests/support/texture_ptr.h"
#include "texture/Kestrum.h"

namespace {

using testing_support::AllocationFailure;
using testing_support::Bytes;
using testing_support::DeleteAnimatable;
using testing_support::TexturePtr;

constexpr int kSide = 8;
constexpr const char* kBitmapTitle = "Bitmap Parameters";
constexpr const char* kTimeTitle = "Time and fieldorder";
// More allocations than any entry makes: the loop below stops at the first run that was not
// refused, long before.
constexpr int kMostAllocations = 5000;

// Pixel (x, y) of the image: its coordinates in red and green, blue constant.
testing_support::ChannelValues ImagePixel(int x, int y) {
  return {static_cast<uint16_t>(20 * x), static_cast<uint16_t>(20 * y), 99, 0};
}

// One texture as the host holds it: its image named and loaded, the material editor that can
// show it, and the host's parts an entry is called with (streams, a remap directory), made
// before the entry runs so that only the plug-in's own work and what it asks of the host meet
// the refused allocation.
struct World {
  explicit World(const std::string& image) : texture(testing_support::NewLinkedTexture()), file(image) {
    texture->SetMapName(file.c_str());
    EXPECT_EQ(texture->LoadFrameForTime(0), kBmmOk);
  }
  ~World() {
    materialEditor.CloseEditor();
    DeleteAnimatable()(made);
  }

  void OpenEditor() { ASSERT_NE(materialEditor.OpenEditor(texture.get()), nullptr); }
  HWND Page(const char* title) const { return materialEditor.FindPage(title); }
  ParamEditor* Editor() const { return TextureProbe::OpenEditor(*texture)->AsParamEditor(); }
  // Streams over bytes to load, and into which to save.
  void LoadFrom(Bytes bytes) {
    source = std::make_unique<minihost::scene::MemorySource>(std::move(bytes));
    loadStream = std::make_unique<minihost::scene::LoadStream>(*source);
  }
  void SaveToMemory() {
    sink = std::make_unique<minihost::scene::MemorySink>();
    saveStream = std::make_unique<minihost::scene::SaveStream>(*sink);
  }

  TexturePtr texture;
  std::string file;
  minihost::ui::MaterialEditor materialEditor;
  minihost::ViewportTextureMaker maker;
  minihost::CloneRemapDir remap;
  ShadingContext sc;
  // What an entry made, deleted after the failure's reach: the host's own part of a deletion
  // is not what is tested here.
  Animatable* made = nullptr;
  HWND bitmapPage = nullptr;
  HWND timePage = nullptr;
  std::unique_ptr<minihost::scene::MemorySource> source;
  std::unique_ptr<minihost::scene::LoadStream> loadStream;
  std::unique_ptr<minihost::scene::MemorySink> sink;
  std::unique_ptr<minihost::scene::SaveStream> saveStream;
};

// The texture after a failure: it loads its image again and shows its pixels, the editor's
// controls follow it, a save of it loads into a new texture, and its editor opens.
void ExpectUsable(World& world) {
  world.materialEditor.CloseEditor();
  VideoFieldMap& texture = *world.texture;
  texture.HostCommand(kHostCommandReleaseBitmaps, 0);
  ASSERT_EQ(texture.LoadFrameForTime(0), kBmmOk);
  ASSERT_NE(TextureProbe::GetBitmap(texture), nullptr);
  // The lower left pixel of the first field's band: row 6 of the image for the even field
  // order (rows 0, 2, 4, 6), row 7 for the odd one.
  const int row = texture.GetFieldOrder() == kFieldOrderOdd ? 7 : 6;
  const RgbaColor c = TextureProbe::ColorSampler(texture).ColorAt(world.sc, 0.01f, 0.01f);
  EXPECT_EQ(c.r, 0.0f);
  EXPECT_EQ(c.g, testing_support::Widen8(static_cast<uint16_t>(20 * row)) / 65536.0f);
  EXPECT_NE(texture.ViewportHandle(0, world.maker), 0u);

  Bytes saved = testing_support::SaveChunks(texture);
  TexturePtr loaded = testing_support::NewLinkedTexture();
  ASSERT_EQ(testing_support::LoadChunks(*loaded, saved), kIoOk);
  EXPECT_STREQ(loaded->GetMapName(), world.file.c_str());
  EXPECT_EQ(loaded->GetFilterMode(), texture.GetFilterMode());

  ParamEditor* editor = world.materialEditor.OpenEditor(&texture);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(TextureProbe::OpenEditor(texture)->AsParamEditor(), editor);
  world.materialEditor.CloseEditor();
  EXPECT_EQ(TextureProbe::OpenEditor(texture), nullptr);
}

struct Entry {
  const char* name;
  // Brings the world to where the entry is called (not counted).
  std::function<void(World&)> prepare;
  // Calls the entry, as the host would.
  std::function<void(World&)> call;
};

void Nothing(World&) {}

void FreshBitmap(World& w) {
  w.texture->HostCommand(kHostCommandReleaseBitmaps, 0);
  ASSERT_EQ(w.texture->LoadFrameForTime(0), kBmmOk);
}

void ShowEditor(World& w) {
  w.OpenEditor();
  w.bitmapPage = w.Page(kBitmapTitle);
  w.timePage = w.Page(kTimeTitle);
  w.materialEditor.SetPageRolledUp(w.timePage, false);
  w.materialEditor.PaintPendingPages();
}

// The stored form of a texture showing the image with an odd field order, in an older layout
// that names the image in a chunk of its own.
Bytes StoredTexture(const std::string& file) {
  TexturePtr source = testing_support::NewLinkedTexture();
  source->SetMapName(file.c_str());
  source->SetFieldOrder(kFieldOrderOdd);
  Bytes bytes = testing_support::SaveChunks(*source);
  Bytes older = testing_support::ChunkWriter().StringChunk(kLegacyFileNameChunk, file).Finish();
  bytes.insert(bytes.begin(), older.begin(), older.end());
  return bytes;
}

// A click on a button of a page, as the dialog manager delivers it to the page's procedure
// (without the button's window, which the pages do not read).
INT_PTR Click(HWND page, DLGPROC procedure, int id) {
  const auto command = static_cast<WPARAM>(static_cast<uint32_t>(id) | uint32_t{BN_CLICKED} << 16);
  return procedure(page, WM_COMMAND, command, 0);
}

// Entries whose work reads an image file (LoadMapFiles, the Reload button) are not in the
// table: the image library ends the process itself when an allocation is refused inside some of
// its functions, whoever calls them.
const Entry kEntries[] = {
    {"DescriptorCreate", Nothing,
     [](World& w) { w.made = VideoFieldMapClassDescriptor()->Create(0); }},
    {"TextureClone", Nothing, [](World& w) { w.made = w.texture->Clone(w.remap); }},
    {"TextureReset", Nothing, [](World& w) { w.texture->Reset(); }},
    {"TextureFullName", Nothing, [](World& w) { w.texture->GetFullName(); }},
    {"TextureClassDisplayName", Nothing,
     [](World& w) {
       CStr name;
       w.texture->GetClassDisplayName(name);
     }},
    {"TextureSubAnimName", Nothing, [](World& w) { w.texture->SubAnimName(0); }},
    {"TextureSetMapName", Nothing, [](World& w) { w.texture->SetMapName(w.file.c_str()); }},
    {"TextureViewportHandle", Nothing, [](World& w) { w.texture->ViewportHandle(0, w.maker); }},
    {"TextureEvaluateFiltered",
     [](World& w) {
       FreshBitmap(w);
       w.sc.uvw = {0.5f, 0.5f, 0.0f};
       w.sc.duvw = {0.25f, 0.25f, 0.0f};
     },
     [](World& w) {
       w.texture->EvaluateColor(w.sc);
       w.texture->EvaluateMono(w.sc);
       w.texture->EvaluateNormalPerturbation(w.sc);
     }},
    {"SamplerFilteredLookups", FreshBitmap,
     [](World& w) {
       TextureProbe::ColorSampler(*w.texture).FilteredColorAt(w.sc, 0.5f, 0.5f, 0.2f, 0.2f);
       TextureProbe::AlphaSampler(*w.texture).FilteredMonoAt(w.sc, 0.5f, 0.5f, 0.2f, 0.2f);
     }},
    {"TextureSave", [](World& w) { w.SaveToMemory(); },
     [](World& w) { w.texture->Save(w.saveStream.get()); }},
    {"TextureLoad", [](World& w) { w.LoadFrom(StoredTexture(w.file)); },
     [](World& w) { w.texture->Load(w.loadStream.get()); }},
    {"StorageAfterLoad",
     [](World& w) {
       w.LoadFrom(StoredTexture(w.file));
       ASSERT_EQ(w.texture->Load(w.loadStream.get()), kIoOk);
     },
     [](World& w) { w.loadStream->RunPostLoadCallbacks(); }},
    {"TextureCreateEditor", Nothing,
     [](World& w) { w.materialEditor.OpenEditor(w.texture.get()); }},
    {"EditorSetEditTime", ShowEditor, [](World& w) { w.Editor()->SetEditTime(480); }},
    {"EditorReloadEditor", ShowEditor, [](World& w) { w.Editor()->ReloadEditor(); }},
    {"EditorAttachObject", ShowEditor, [](World& w) { w.Editor()->AttachObject(w.texture.get()); }},
    {"PageFilterButton", ShowEditor,
     [](World& w) {
       Click(w.bitmapPage, VideoFieldMapEditor::BitmapPageProc, IDC_FILTER_SUMMED_AREA);
     }},
    {"PageSpinnerRelease",
     [](World& w) {
       ShowEditor(w);
       VideoFieldMapEditor::TimePageProc(w.timePage, kSpinnerButtonDown, IDC_START_FRAME_SPIN, 0);
     },
     [](World& w) {
       // The release of a drag that changed the value: the change is accepted for undo.
       const auto released = static_cast<WPARAM>(IDC_START_FRAME_SPIN | 1u << 16);
       VideoFieldMapEditor::TimePageProc(w.timePage, kSpinnerButtonUp, released, 0);
     }},
    {"PagePaint",
     [](World& w) {
       ShowEditor(w);
       TextureProbe::OpenEditor(*w.texture)->InvalidateControls();
     },
     [](World& w) { VideoFieldMapEditor::BitmapPageProc(w.bitmapPage, WM_PAINT, 0, 0); }},
};

class BoundaryTest : public ::testing::TestWithParam<Entry> {
 protected:
  void SetUp() override {
    image = testing_support::WriteImage(dir.Path() / "image.png", {kSide, kSide, 3, 8},
                                        [](int x, int y) { return ImagePixel(x, y); });
  }
  testing_support::TempDir dir;
  std::string image;
};

TEST_P(BoundaryTest, EveryRefusedAllocationIsAnsweredAndLeavesTheTextureUsable) {
  const Entry& entry = GetParam();
  int refusals = 0;
  bool finished = false;
  for (int index = 0; index < kMostAllocations && !finished; ++index) {
    SCOPED_TRACE("allocation " + std::to_string(index));
    World world(image);
    entry.prepare(world);
    bool refused = false;
    try {
      AllocationFailure failure(index);
      entry.call(world);
      refused = failure.Refused();
    } catch (...) {
      ADD_FAILURE() << "an exception crossed into the host";
      return;
    }
    if (refused) {
      ++refusals;
    } else {
      finished = true;  // the entry made fewer allocations than index: every one was refused
    }
    ExpectUsable(world);
    if (HasFailure()) return;
  }
  EXPECT_TRUE(finished);
  // Each entry of the table allocates, so the failures did reach it.
  EXPECT_GT(refusals, 0);
}

std::string EntryName(const ::testing::TestParamInfo<Entry>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Entries, BoundaryTest, ::testing::ValuesIn(kEntries), EntryName);

}  // namespace
