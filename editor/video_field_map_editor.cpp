/*
 * Builds the two pages and the sub-editors for one texture, and brings what they show back in step
 * when the texture or the edit time changes. CreateVideoFieldMapEditor constructs the editor, adds
 * the pages and refreshes once. After that, attaching, moving the time and reloading run inside
 * AtBoundary and reach RefreshControls, which updates the texture at currentTime before reading
 * its settings into the controls. The editor and its texture point at each other, so a change of
 * texture or the editor's end must also undo the link held by the texture.
 */
#include "editor/video_field_map_editor.h"

#include <climits>
#include <cstdint>
#include <memory>

#include "host/assert.h"
#include "host/ticks.h"
#include "module/boundary.h"
#include "module/module.h"
#include "resources/resource.h"
#include "texture/Kestrum.h"

namespace {

// Page flags of AddParamPage: the Bitmap Parameters page opens, the Time page starts closed.
constexpr int kPageOpen = 0;

// target as a VideoFieldMap, or null after reporting each way in which it is not one.
VideoFieldMap* EditableTarget(ReferenceTarget* target) {
  if (target == nullptr) {
    HOST_ASSERT_FAILED();
    return nullptr;
  }
  // Both identity checks run before the answer, so an object with the wrong class and the wrong
  // superclass is reported twice.
  bool matches = true;
  if (!(target->ClassID() == kVideoFieldMapClassId)) {
    HOST_ASSERT_FAILED();
    matches = false;
  }
  if (target->SuperClassID() != kTexmapSuperClassId) {
    HOST_ASSERT_FAILED();
    matches = false;
  }
  if (!matches) return nullptr;
  // An object that claims the identity without being one of ours cannot be edited either.
  auto* map = dynamic_cast<VideoFieldMap*>(target);
  if (map == nullptr) HOST_ASSERT_FAILED();
  return map;
}

}  // namespace

// The sum is made in 64 bits because value may be any int32_t: 1000 + 2147483647 would overflow an
// int, but here it is seen to exceed INT_MAX and gives -1.
int RadioButtonId(int first, int32_t value) {
  int64_t id = static_cast<int64_t>(first) + value;
  return id >= INT_MIN && id <= INT_MAX ? static_cast<int>(id) : -1;
}

// The null check comes first because building a std::string from a null pointer is undefined.
std::string EditorText(int row) {
  const char* text = LoadResourceText(row);
  return text != nullptr ? std::string(text) : std::string();
}

VideoFieldMapEditor::VideoFieldMapEditor(HWND window, MaterialEditorInterface* editor,
                                         VideoFieldMap* map)
    : editorWindow(window), materialEditor(editor), texture(map) {}

void VideoFieldMapEditor::AddPages() {
  if (UVGen* generator = texture->GetGenerator()) {
    generatorEditor = generator->CreateEditor(editorWindow, materialEditor);
  }
  std::string bitmapTitle = EditorText(IDS_BITMAP_PARAMETERS);
  bitmapPage = materialEditor->AddParamPage(ModuleInstance(), IDD_BITMAP_PARAMETERS,
                                            BitmapPageProc, bitmapTitle.c_str(),
                                            reinterpret_cast<LPARAM>(this), kPageOpen);
  if (TextureOutput* outputStage = texture->GetOutputStage()) {
    outputStageEditor = outputStage->CreateEditor(editorWindow, materialEditor);
  }
  std::string timeTitle = EditorText(IDS_TIME_PARAMETERS);
  timePage = materialEditor->AddParamPage(ModuleInstance(), IDD_TIME_PARAMETERS, TimePageProc,
                                          timeTitle.c_str(), reinterpret_cast<LPARAM>(this),
                                          kPageRolledUp);
  // Must be set before the first RefreshControls, which updates the texture for this time; until
  // here it is 0.
  currentTime = materialEditor->CurrentEditTime();
}

// The texture's link is cut first, so it no longer holds an editor that is being taken apart. The
// sub-editors go through DeleteEditor and the spinners through ReleaseISpinner.
VideoFieldMapEditor::~VideoFieldMapEditor() {
  if (texture != nullptr) texture->SetOpenEditor(nullptr);
  // Messages that still reach the pages find no editor.
  SetWindowLongPtrA(bitmapPage, GWLP_USERDATA, 0);
  SetWindowLongPtrA(timePage, GWLP_USERDATA, 0);
  if (generatorEditor != nullptr) generatorEditor->DeleteEditor();
  if (outputStageEditor != nullptr) outputStageEditor->DeleteEditor();
  if (startFrameSpinner != nullptr) ReleaseISpinner(startFrameSpinner);
  if (playbackRateSpinner != nullptr) ReleaseISpinner(playbackRateSpinner);
  bitmapPage = nullptr;
  timePage = nullptr;
}

Class_ID VideoFieldMapEditor::EditorClassID() { return kVideoFieldMapClassId; }

void VideoFieldMapEditor::AttachObject(ReferenceTarget* target) {
  AtBoundary([&] { Attach(target); });
}

// A refused target returns before anything changes. The old texture is unlinked before the new one
// is linked, so attaching the same texture again leaves it linked; the other order would end with
// null.
void VideoFieldMapEditor::Attach(ReferenceTarget* target) {
  VideoFieldMap* map = EditableTarget(target);
  if (map == nullptr) return;
  if (texture != nullptr) texture->SetOpenEditor(nullptr);
  texture = map;
  texture->SetOpenEditor(this);
  if (generatorEditor != nullptr) generatorEditor->AttachObject(texture->GetGenerator());
  if (outputStageEditor != nullptr) outputStageEditor->AttachObject(texture->GetOutputStage());
  RefreshControls();
}

ReferenceTarget* VideoFieldMapEditor::AttachedObject() { return texture; }

void VideoFieldMapEditor::SetEditTime(TimeTicks t) {
  AtBoundary([&] { MoveEditTime(t); });
}

// The sub-editors are given the time even when it equals currentTime; only this editor's own work
// is skipped then. currentTime is stored before RefreshControls, which reads it.
void VideoFieldMapEditor::MoveEditTime(TimeTicks t) {
  if (generatorEditor != nullptr) generatorEditor->SetEditTime(t);
  if (outputStageEditor != nullptr) outputStageEditor->SetEditTime(t);
  if (t == currentTime) return;
  currentTime = t;
  UpdateTexture(t);
  RefreshControls();
  InvalidateRect(bitmapPage, nullptr, FALSE);
  InvalidateRect(timePage, nullptr, FALSE);
}

void VideoFieldMapEditor::ReloadEditor() {
  AtBoundary([this] {
    UpdateTexture(currentTime);
    RefreshControls();
  });
}

// The object must come from new, and the caller's pointer is dead once this returns.
void VideoFieldMapEditor::DeleteEditor() { delete this; }

void VideoFieldMapEditor::ActivateEditor(int) {}

// A call made while a page procedure runs a handler is ignored, so the handler's own changes do
// not mark the controls stale.
void VideoFieldMapEditor::InvalidateControls() {
  if (insideProcedure != 0) return;
  valid = 0;
  InvalidateRect(bitmapPage, nullptr, FALSE);
}

void VideoFieldMapEditor::RefreshControls() {
  if (texture == nullptr) return;
  UpdateTexture(currentTime);
  ShowMapName();
  CheckBitmapPageRadios();
  if (startFrameSpinner != nullptr) {
    // The division drops a part frame towards zero: at 160 ticks per frame, a start time of 400
    // shows as 2 and -400 as -2.
    startFrameSpinner->SetValue(static_cast<int>(texture->GetStartTime() / GetTicksPerFrame()),
                                FALSE);
  }
  if (playbackRateSpinner != nullptr) {
    playbackRateSpinner->SetValue(texture->GetPlaybackRate(), FALSE);
  }
  CheckTimePageRadios();
}

// The validity interval is a local that is dropped afterwards; callers want only the texture's
// update.
void VideoFieldMapEditor::UpdateTexture(TimeTicks t) {
  if (texture == nullptr) return;
  Interval validity = Interval::Empty();
  texture->Update(t, validity);
}

VideoFieldMapEditorLink* CreateVideoFieldMapEditor(HWND editorWindow,
                                                   MaterialEditorInterface* materialEditor,
                                                   VideoFieldMap* texture) {
  if (materialEditor == nullptr || texture == nullptr) return nullptr;
  // The destructor is private, so the unique_ptr needs a deleter that goes through DeleteEditor.
  struct DeleteEditor {
    void operator()(VideoFieldMapEditor* editor) const { editor->DeleteEditor(); }
  };
  // An editor whose pages cannot all be made is taken down again, its sub-editors and spinners
  // with it, and the pages it added find no editor.
  std::unique_ptr<VideoFieldMapEditor, DeleteEditor> editor(
      new VideoFieldMapEditor(editorWindow, materialEditor, texture));
  editor->AddPages();
  // Replaces the playback rate the spinner was set up with by the texture's own. The release below
  // then hands ownership to the caller.
  editor->RefreshControls();
  return editor.release();
}
