// The editors of the host's own objects that a map holds (its coordinate generator and its
// output stage): each adds one page of its own to the material editor and follows the object
// it is attached to and the time it is told.
#pragma once

#include <string>

#include "host/editor.h"
#include "host/reference.h"
#include "host/types.h"
#include "host/win32.h"
#include "minihost/compiled_resources/resource_blob.h"

namespace minihost::ui {

class HostObjectEditor : public ParamEditor {
 public:
  // Adds the page (templ, title) to materialEditor when it is the host's own material editor.
  HostObjectEditor(ReferenceTarget* object, SuperClassId superClass, MaterialEditorInterface* editor,
                   const DialogTemplate& templ, const std::string& title);
  ~HostObjectEditor() override;
  HostObjectEditor(const HostObjectEditor&) = delete;
  HostObjectEditor& operator=(const HostObjectEditor&) = delete;

  Class_ID EditorClassID() override;
  // Follows target when it is of the editor's super class; any other target is ignored.
  void AttachObject(ReferenceTarget* target) override;
  ReferenceTarget* AttachedObject() override { return object; }
  void SetEditTime(TimeTicks t) override { editTime = t; }
  // Shows the attached object's class name on the page again.
  void ReloadEditor() override;
  void DeleteEditor() override;
  void ActivateEditor(int) override {}

  TimeTicks EditTime() const { return editTime; }
  HWND Page() const { return page; }

 private:
  static INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

  ReferenceTarget* object;
  SuperClassId superClass;
  MaterialEditorInterface* materialEditor;
  HWND page = nullptr;
  TimeTicks editTime = 0;
};

// The id of the static text on a host object page that names the object's class.
constexpr int kHostObjectNameControl = 100;

}  // namespace minihost::ui
