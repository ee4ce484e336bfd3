// The material editor over the host's own windows (the Win32 stand-in): pages made from
// compiled templates as child windows, painted when marked. The bookkeeping both platforms
// share is in material_editor_pages.cpp.
#include "minihost/ui/material_editor.h"

#include <algorithm>

#include "minihost/platform/win32_standin/host_window.h"
#include "minihost/platform/win32_standin/module_templates.h"
#include "minihost/ui/user_actions.h"
#include "minihost/ui/window_styles.h"

namespace minihost::ui {
namespace {

// The control that takes the focus first, which a dialog's WM_INITDIALOG gets as wParam.
HWND FirstTabStop(HWND page) {
  for (auto& child : page->children) {
    if ((child->style & kStyleTabStop) != 0) return child.get();
  }
  return nullptr;
}

}  // namespace

MaterialEditor::MaterialEditor() : window(CreateTopLevelWindow("Material Editor")) {}

MaterialEditor::~MaterialEditor() {
  CloseEditor();
  DestroyHostWindow(window);
}

HWND MaterialEditor::AddParamPage(HINSTANCE module, int templateId, DLGPROC proc,
                                  const char* title, LPARAM userValue, int flags) {
  const DialogTemplate* templ = ModuleDialogTemplate(module, templateId);
  if (templ == nullptr) return nullptr;
  HWND page = AddPage(*templ, proc, title, userValue, flags);
  for (ParamPage& made : pages) {
    if (made.window == page) made.module = module;
  }
  return page;
}

HWND MaterialEditor::AddPage(const DialogTemplate& templ, DLGPROC proc, const char* title,
                             LPARAM userValue, int flags) {
  HWND page = CreatePageWindow(window, templ, proc);
  if (page == nullptr) return nullptr;
  bool rolledUp = (flags & kPageRolledUp) != 0;
  page->collapsed = rolledUp;
  pages.push_back({page, title != nullptr ? title : "", templ.id, rolledUp, nullptr});
  SendPageMessage(page, WM_INITDIALOG, reinterpret_cast<WPARAM>(FirstTabStop(page)), userValue);
  return IsLiveWindow(page) ? page : nullptr;
}

void MaterialEditor::DeleteParamPage(HWND page) {
  if (!ForgetPage(page)) return;
  DestroyHostWindow(page);
}

void MaterialEditor::SetPageRolledUp(HWND page, bool rolledUp) {
  for (ParamPage& p : pages) {
    if (p.window != page) continue;
    if (p.rolledUp && !rolledUp) page->paintPending = true;
    p.rolledUp = rolledUp;
    page->collapsed = rolledUp;
  }
}

int MaterialEditor::PaintPendingPages() {
  // A page may be removed while another paints, so the list is copied first.
  std::vector<HWND> windows;
  for (const ParamPage& p : pages) windows.push_back(p.window);
  int painted = 0;
  for (HWND page : windows) {
    if (PaintIfPending(page)) ++painted;
  }
  return painted;
}

ParamEditor* MaterialEditor::OpenEditor(MtlBase* object) {
  CloseEditor();
  if (object != nullptr) editor = object->CreateEditor(window, this);
  return editor;
}

}  // namespace minihost::ui
