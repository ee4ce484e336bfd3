// A VideoFieldMap shown in the host's material editor, driven as the material editor and a
// user drive it: through the pages, their controls and the editor's host operations.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "editor/video_field_map_editor.h"
#include "host/reference.h"
#include "minihost/core/assertions.h"
#include "minihost/core/hold_log.h"
#include "minihost/core/ticks.h"
#include "minihost/platform/win32_standin/host_window.h"
#include "minihost/ui/host_object_editor.h"
#include "minihost/ui/material_editor.h"
#include "minihost/ui/message_box.h"
#include "minihost/ui/user_actions.h"
#include "module/module.h"
#include "resources/resource.h"
#include "tests/support/linked_module.h"
#include "texture/Kestrum.h"

namespace editor_test {

using namespace minihost::ui;

inline constexpr const char* kBitmapTitle = "Bitmap Parameters";
inline constexpr const char* kTimeTitle = "Time and fieldorder";
inline constexpr const char* kParamChange = "Param Change";

// A maker that depends on a target, as a material depends on its map: it counts the change
// messages the target sends and can react to them.
class ChangeWatcher final : public ReferenceMaker {
 public:
  explicit ChangeWatcher(ReferenceTarget* watched) { ReplaceReference(0, watched); }

  Class_ID ClassID() override { return Class_ID(0x7E570001, 0x1); }
  SuperClassId SuperClassID() override { return 0x7E50; }
  int NumRefs() override { return 1; }
  ReferenceTarget* GetReference(int i) override { return i == 0 ? target : nullptr; }
  void SetReference(int i, ReferenceTarget* t) override {
    if (i == 0) target = t;
  }
  ReferenceAnswer OnReferenceChanged(Interval, ReferenceTarget*, PartSelector&, ReferenceMessage message) override {
    if (message == kRefMsgChange) {
      ++changes;
      if (onChange) onChange();
    }
    return kRefSucceed;
  }

  int changes = 0;
  std::function<void()> onChange;

 private:
  ReferenceTarget* target = nullptr;
};

// A new texture, kept alive by a watcher: when the watcher goes the host deletes the texture.
struct WatchedMap {
  WatchedMap()
      : map(static_cast<VideoFieldMap*>(VideoFieldMapClassDescriptor()->Create(0))),
        watcher(std::make_unique<ChangeWatcher>(map)) {}
  VideoFieldMap* map;
  std::unique_ptr<ChangeWatcher> watcher;
};

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::LinkedKestrumModule();
    minihost::SetTicksPerFrame(minihost::kDefaultTicksPerFrame);
    minihost::ClearAssertionReports();
    minihost::ClearMessageBoxLog();
    minihost::ClearHoldLog();
    texture = std::make_unique<WatchedMap>();
    map = texture->map;
  }

  void TearDown() override {
    materialEditor.CloseEditor();
    texture.reset();
    minihost::SetTicksPerFrame(minihost::kDefaultTicksPerFrame);
  }

  // The material editor shows the texture, as when the user selects it.
  void Open() {
    ParamEditor* opened = materialEditor.OpenEditor(map);
    ASSERT_NE(opened, nullptr);
    editor = static_cast<VideoFieldMapEditor*>(opened);
    bitmapPage = materialEditor.FindPage(kBitmapTitle);
    timePage = materialEditor.FindPage(kTimeTitle);
    ASSERT_NE(bitmapPage, nullptr);
    ASSERT_NE(timePage, nullptr);
  }

  // Opened, with the Time page unrolled and the first paint done, as the user sees it.
  void OpenAndShow() {
    Open();
    materialEditor.SetPageRolledUp(timePage, false);
    materialEditor.PaintPendingPages();
    minihost::ClearHoldLog();
  }

  HWND BitmapItem(int id) const { return FindControl(bitmapPage, id); }
  HWND TimeItem(int id) const { return FindControl(timePage, id); }
  bool Checked(HWND page, int id) const { return IsControlChecked(FindControl(page, id)); }
  int TextureChanges() const { return texture->watcher->changes; }
  int MaterialChanges() const { return materialEditor.MaterialChangedCount(); }

  // The editor of a host object's page ("Coordinates", "Output").
  HostObjectEditor* SubEditor(const char* title) const {
    return reinterpret_cast<HostObjectEditor*>(
        GetWindowLongPtrA(materialEditor.FindPage(title), GWLP_USERDATA));
  }

  MaterialEditor materialEditor;
  std::unique_ptr<WatchedMap> texture;
  VideoFieldMap* map = nullptr;
  VideoFieldMapEditor* editor = nullptr;
  HWND bitmapPage = nullptr;
  HWND timePage = nullptr;
};

}  // namespace editor_test
