// The material editor's bookkeeping that is the same on every platform: the pages' states and
// titles, the time shown, the open editor, and what editors told it. How a page is made, shown,
// laid out and painted is the platform's (platform/posix/material_editor.cpp over the
// stand-in's windows, platform/windows/material_editor.cpp over the system's).
#include <algorithm>
#include <string>

#include "minihost/ui/material_editor.h"
#include "minihost/ui/window_lookup.h"

namespace minihost::ui {

void MaterialEditor::NotifyMaterialChanged() { ++materialChanged; }

int MaterialEditor::IsPageRolledUp(HWND page) {
  for (const ParamPage& p : pages) {
    if (p.window == page) return p.rolledUp ? 1 : 0;
  }
  return 0;
}

void MaterialEditor::RelayPageMouse(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  relayed.push_back({page, message, wParam, lParam});
}

TimeTicks MaterialEditor::CurrentEditTime() { return editTime; }

HWND MaterialEditor::FindPage(const std::string& title) const {
  for (const ParamPage& p : pages) {
    if (p.title == title) return p.window;
  }
  return nullptr;
}

bool MaterialEditor::ForgetPage(HWND page) {
  auto it = std::find_if(pages.begin(), pages.end(),
                         [page](const ParamPage& p) { return p.window == page; });
  if (it == pages.end()) return false;
  pages.erase(it);
  return true;
}

HWND MaterialEditor::FindPageWithControl(int id) const {
  for (const ParamPage& p : pages) {
    if (FindControl(p.window, id) != nullptr) return p.window;
  }
  return nullptr;
}

void MaterialEditor::SetTime(TimeTicks t) {
  editTime = t;
  if (editor != nullptr) editor->SetEditTime(t);
}

ParamEditor* MaterialEditor::ReleaseEditor() {
  ParamEditor* released = editor;
  editor = nullptr;
  return released;
}

void MaterialEditor::CloseEditor() {
  if (editor != nullptr) {
    ParamEditor* closing = editor;
    editor = nullptr;
    closing->DeleteEditor();
  }
  while (!pages.empty()) DeleteParamPage(pages.back().window);
}

}  // namespace minihost::ui
