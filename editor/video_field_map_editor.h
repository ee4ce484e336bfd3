// VideoFieldMapEditor: the parameter editor of a VideoFieldMap in the material editor. It owns
// the editors of the texture's coordinate generator and output stage and adds two pages of its
// own, "Bitmap Parameters" and "Time and fieldorder", between theirs.
#pragma once

#include <cstdint>
#include <string>

#include "host/custcont.h"
#include "host/editor.h"
#include "host/types.h"
#include "host/win32.h"
#include "texture/editor_link.h"

class VideoFieldMap;

class VideoFieldMapEditor final : public ParamEditor, public VideoFieldMapEditorLink {
 public:
  // An editor without pages yet: AddPages makes them.
  VideoFieldMapEditor(HWND editorWindow, MaterialEditorInterface* materialEditor,
                      VideoFieldMap* texture);
  VideoFieldMapEditor(const VideoFieldMapEditor&) = delete;
  VideoFieldMapEditor& operator=(const VideoFieldMapEditor&) = delete;

  // Creates the sub-editors and adds the pages, in page order; each page's WM_INITDIALOG runs
  // while it is added.
  void AddPages();

  // ParamEditor.
  Class_ID EditorClassID() override;
  // Edits another VideoFieldMap. Any other object is reported and the editor stays attached to
  // the texture it had: it cannot edit what is not a VideoFieldMap.
  void AttachObject(ReferenceTarget* target) override;
  ReferenceTarget* AttachedObject() override;
  void SetEditTime(TimeTicks t) override;
  void ReloadEditor() override;
  void DeleteEditor() override;
  void ActivateEditor(int active) override;

  // VideoFieldMapEditorLink.
  void UpdateAlphaControls(int force) override;
  void InvalidateControls() override;
  void RefreshControls() override;
  MaterialEditorInterface* MaterialEditor() override { return materialEditor; }
  ParamEditor* AsParamEditor() override { return this; }

  // The page procedures given to the material editor.
  static INT_PTR CALLBACK BitmapPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK TimePageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The page handlers that the procedures call.
  INT_PTR OnBitmapPageMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnTimePageMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // Bitmap Parameters page.
  void ShowMapName();
  void SelectMapFile();
  void ReportInvalidFileName(const char* name);

  HWND BitmapPage() const { return bitmapPage; }
  HWND TimePage() const { return timePage; }

 private:
  // Freed only through DeleteEditor.
  ~VideoFieldMapEditor() override;

  struct PageRoute;
  static INT_PTR RoutePageMessage(const PageRoute& route, HWND window, UINT message,
                                  WPARAM wParam, LPARAM lParam);
  // The work of AttachObject and SetEditTime, inside their boundaries.
  void Attach(ReferenceTarget* target);
  void MoveEditTime(TimeTicks t);
  // The handling both pages share: mouse relay and the undo hold around spinner changes.
  void HandleSharedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The texture's update for t, with a fresh empty validity.
  void UpdateTexture(TimeTicks t);
  void CheckBitmapPageRadios();
  void CheckTimePageRadios();
  void OnBitmapCommand(int id);
  void ReloadMap();
  void OnTimeCommand(int id);
  void OnTimeSpinnerChange(int id);

  HWND editorWindow;
  MaterialEditorInterface* materialEditor;
  VideoFieldMap* texture;
  HWND bitmapPage = nullptr;
  HWND timePage = nullptr;
  TimeTicks currentTime = 0;
  ParamEditor* generatorEditor = nullptr;
  ParamEditor* outputStageEditor = nullptr;
  ISpinnerControl* startFrameSpinner = nullptr;
  ISpinnerControl* playbackRateSpinner = nullptr;
  // 0: the controls may be stale and the next paint of the Bitmap Parameters page reloads them.
  int32_t valid = 0;
  // 1 while a page procedure runs one of the handlers.
  int32_t insideProcedure = 0;
};

// The id of radio button first + value, or an id outside every range (so that no button of the
// range is checked) when the value is too large to name a button.
int RadioButtonId(int first, int32_t value);

// A text of the module's string table, copied; empty when the row is missing.
std::string EditorText(int row);
