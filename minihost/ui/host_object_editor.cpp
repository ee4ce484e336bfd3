/*
 * Shows one object's class name on a dialog page and passes the page's mouse messages to the
 * material editor. The constructor sends its own pointer with the page request; PageProc stores it
 * in the window's user data at WM_INITDIALOG and finds the editor there for later messages, until
 * the destructor clears it.
 */
#include "minihost/ui/host_object_editor.h"

#include "host/cstr.h"
#include "minihost/ui/material_editor.h"

namespace minihost::ui {

HostObjectEditor::HostObjectEditor(ReferenceTarget* target, SuperClassId objectSuperClass,
                                   MaterialEditorInterface* editor, const DialogTemplate& templ,
                                   const std::string& title)
    : object(target), superClass(objectSuperClass), materialEditor(editor) {
  if (auto* host = dynamic_cast<MaterialEditor*>(editor)) {
    page = host->AddPage(templ, PageProc, title.c_str(), reinterpret_cast<LPARAM>(this), 0);
  }
}

HostObjectEditor::~HostObjectEditor() {
  // Messages that still reach the page find no editor.
  SetWindowLongPtrA(page, GWLP_USERDATA, 0);
}

Class_ID HostObjectEditor::EditorClassID() {
  return object != nullptr ? object->ClassID() : Class_ID();
}

void HostObjectEditor::AttachObject(ReferenceTarget* target) {
  // A null target is ignored too, so the former object stays attached.
  if (target == nullptr || target->SuperClassID() != superClass) return;
  object = target;
  ReloadEditor();
}

void HostObjectEditor::ReloadEditor() {
  CStr name;
  if (object != nullptr) object->GetClassDisplayName(name);
  SetDlgItemTextA(page, kHostObjectNameControl, name.data());
}

void HostObjectEditor::DeleteEditor() { delete this; }

INT_PTR CALLBACK HostObjectEditor::PageProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* editor = reinterpret_cast<HostObjectEditor*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
    // AddPage may not have returned yet, and ReloadEditor needs the handle now.
    editor->page = window;
    editor->ReloadEditor();
    return TRUE;
  }
  auto* editor = reinterpret_cast<HostObjectEditor*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages such as WM_SETFONT can arrive before WM_INITDIALOG has stored the pointer.
  if (editor == nullptr) return FALSE;
  if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
    editor->materialEditor->RelayPageMouse(window, message, wParam, lParam);
  }
  return FALSE;
}

}  // namespace minihost::ui
