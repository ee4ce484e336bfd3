// The material editor and the editors that objects give it.
#pragma once

#include <cstdint>

#include "export.h"
#include "types.h"
#include "win32.h"

class ReferenceTarget;

// Page flags of MaterialEditorInterface::AddParamPage.
constexpr int kPageRolledUp = 1;  // the page is added closed

// The editor of one object, shown as pages in the material editor. Owned by the host, which
// destroys it with DeleteEditor.
class HOST_API ParamEditor {
 public:
  virtual ~ParamEditor();
  virtual Class_ID EditorClassID() = 0;
  // Edits target from now on; the pages stay.
  virtual void AttachObject(ReferenceTarget* target) = 0;
  virtual ReferenceTarget* AttachedObject() = 0;
  virtual void SetEditTime(TimeTicks t) = 0;
  // Reads every control from the object again.
  virtual void ReloadEditor() = 0;
  // Destroys the editor and frees it.
  virtual void DeleteEditor() = 0;
  virtual void ActivateEditor(int active) = 0;
};

class HOST_API MaterialEditorInterface {
 public:
  virtual ~MaterialEditorInterface();
  // The material shown changed; the editor redraws its sample.
  virtual void NotifyMaterialChanged() = 0;
  // Adds a page made from dialog template templateId of module, with procedure proc. userValue
  // comes back as the lParam of the page's WM_INITDIALOG. Answers the page window.
  virtual HWND AddParamPage(HINSTANCE module, int templateId, DLGPROC proc, const char* title,
                            LPARAM userValue, int flags) = 0;
  // Removes a page the editor added.
  virtual void DeleteParamPage(HWND page) = 0;
  // Whether a page is rolled up (closed).
  virtual int IsPageRolledUp(HWND page) = 0;
  // Lets the material editor handle a page's mouse messages (scrolling the pages).
  virtual void RelayPageMouse(HWND page, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The time the material editor shows.
  virtual TimeTicks CurrentEditTime() = 0;
};
