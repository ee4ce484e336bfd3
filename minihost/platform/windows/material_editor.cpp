// The host's material editor on Windows: a real top-level window whose pages are dialogs made
// with CreateDialogIndirectParamA, from a module's own dialog resources or from the host's
// templates, stacked one below the other; a rolled-up page is hidden.
#include "minihost/ui/material_editor.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "minihost/platform/windows/dialog_template_bytes.h"

namespace minihost::ui {
namespace {

constexpr char kEditorWindowClass[] = "MinihostMaterialEditor";
constexpr int kEditorWidth = 340;
constexpr int kEditorMinimumHeight = 80;

HINSTANCE HostInstance() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&HostInstance), &self);
  return self;
}

HWND CreateEditorWindow() {
  static const ATOM registered = [] {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = HostInstance();
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kEditorWindowClass;
    return RegisterClassA(&windowClass);
  }();
  if (registered == 0) return nullptr;
  return CreateWindowExA(0, kEditorWindowClass, "Material Editor",
                         WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 0, 0,
                         kEditorWidth, kEditorMinimumHeight, nullptr, nullptr, HostInstance(),
                         nullptr);
}

// What the page procedure below needs at WM_INITDIALOG, which the system sends before
// CreateDialogIndirectParamA returns the page.
struct PageStart {
  MaterialEditor* editor;
  std::vector<ParamPage>* pages;
  ParamPage page;
  DLGPROC proc;
  LPARAM userValue;
};

// The procedure a page is created with: at WM_INITDIALOG it records the page (so that the
// page's own procedure finds it listed already), hands the page over to its own procedure and
// passes the message on with the caller's value.
INT_PTR CALLBACK StartingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* start = reinterpret_cast<PageStart*>(lParam);
  start->page.window = page;
  start->pages->push_back(start->page);
  SetWindowLongPtrA(page, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(start->proc));
  return start->proc(page, WM_INITDIALOG, wParam, start->userValue);
}

}  // namespace

MaterialEditor::MaterialEditor() : window(CreateEditorWindow()) {}

MaterialEditor::~MaterialEditor() {
  CloseEditor();
  if (window != nullptr) DestroyWindow(window);
}

namespace {

// module: the module whose template makes the page, null for the host's own templates.
HWND CreatePage(MaterialEditor* editor, std::vector<ParamPage>* pages, HINSTANCE instance,
                HINSTANCE module, const void* templ, int templateId, DLGPROC proc,
                const char* title, LPARAM userValue, int flags) {
  const bool rolledUp = (flags & kPageRolledUp) != 0;
  PageStart start{editor, pages,
                  {nullptr, title != nullptr ? title : "", templateId, rolledUp, module}, proc,
                  userValue};
  HWND page = CreateDialogIndirectParamA(instance, static_cast<LPCDLGTEMPLATEA>(templ),
                                         editor->Window(), StartingPageProc,
                                         reinterpret_cast<LPARAM>(&start));
  if (page == nullptr || !IsWindow(page)) return nullptr;
  if (rolledUp) ShowWindow(page, SW_HIDE);
  return page;
}

// Stacks the open pages from the top of the editor window and fits the window around them.
void LayOutPages(HWND window, const std::vector<ParamPage>& pages) {
  int y = 0;
  int widest = kEditorWidth;
  for (const ParamPage& p : pages) {
    if (p.rolledUp) continue;
    RECT rect;
    GetWindowRect(p.window, &rect);
    SetWindowPos(p.window, nullptr, 0, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    y += rect.bottom - rect.top;
    widest = std::max(widest, static_cast<int>(rect.right - rect.left));
  }
  RECT frame{0, 0, widest, std::max(y, kEditorMinimumHeight)};
  AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE);
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

HWND MaterialEditor::AddParamPage(HINSTANCE module, int templateId, DLGPROC proc,
                                  const char* title, LPARAM userValue, int flags) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(templateId), MAKEINTRESOURCEA(5));
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const void* templ = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (templ == nullptr) return nullptr;
  HWND page =
      CreatePage(this, &pages, module, module, templ, templateId, proc, title, userValue, flags);
  LayOutPages(window, pages);
  return page;
}

HWND MaterialEditor::AddPage(const DialogTemplate& templ, DLGPROC proc, const char* title,
                             LPARAM userValue, int flags) {
  const std::vector<WORD> bytes = windows::DialogTemplateBytes(templ);
  HWND page = CreatePage(this, &pages, HostInstance(), nullptr, bytes.data(), templ.id, proc,
                         title, userValue, flags);
  LayOutPages(window, pages);
  return page;
}

void MaterialEditor::DeleteParamPage(HWND page) {
  if (!ForgetPage(page)) return;
  DestroyWindow(page);
  LayOutPages(window, pages);
}

void MaterialEditor::SetPageRolledUp(HWND page, bool rolledUp) {
  for (ParamPage& p : pages) {
    if (p.window != page) continue;
    p.rolledUp = rolledUp;
    ShowWindow(page, rolledUp ? SW_HIDE : SW_SHOW);
    if (!rolledUp) InvalidateRect(page, nullptr, TRUE);
  }
  LayOutPages(window, pages);
}

int MaterialEditor::PaintPendingPages() {
  // A page may be removed while another paints, so the list is copied first.
  std::vector<HWND> windows;
  for (const ParamPage& p : pages) {
    if (!p.rolledUp) windows.push_back(p.window);
  }
  int painted = 0;
  for (HWND page : windows) {
    if (IsWindow(page) && GetUpdateRect(page, nullptr, FALSE)) {
      UpdateWindow(page);
      ++painted;
    }
  }
  return painted;
}

ParamEditor* MaterialEditor::OpenEditor(MtlBase* object) {
  CloseEditor();
  // Shown, without taking the focus: the user acts on the controls of a window on screen.
  if (window != nullptr) ShowWindow(window, SW_SHOWNOACTIVATE);
  if (object != nullptr) editor = object->CreateEditor(window, this);
  return editor;
}

}  // namespace minihost::ui
