#include "minihost/platform/win32_standin/host_window.h"

#include <algorithm>
#include <unordered_set>

#include "minihost/process/letter_case.h"
#include "minihost/ui/window_styles.h"

HostWindow::HostWindow() = default;
HostWindow::~HostWindow() = default;

namespace minihost::ui {
namespace {

// Every window that exists; a handle is checked against it before it is used, so that a
// stale handle answers like an invalid one instead of reaching freed memory.
std::unordered_set<HostWindow*>& LiveWindows() {
  static std::unordered_set<HostWindow*> windows;
  return windows;
}

HostWindow* Register(std::unique_ptr<HostWindow>& window) {
  LiveWindows().insert(window.get());
  return window.get();
}

void Unregister(HostWindow* window) {
  for (auto& child : window->children) Unregister(child.get());
  LiveWindows().erase(window);
}

// Top-level windows have no parent to own them.
std::vector<std::unique_ptr<HostWindow>>& TopLevelWindows() {
  static std::vector<std::unique_ptr<HostWindow>> windows;
  return windows;
}

std::unique_ptr<HostWindow> MakeControl(HostWindow* page, const DialogControl& control) {
  auto window = std::make_unique<HostWindow>();
  window->parent = page;
  window->id = control.id;
  window->windowClass = control.windowClass;
  window->text = control.text;
  window->x = control.x;
  window->y = control.y;
  window->width = control.width;
  window->height = control.height;
  window->style = control.style;
  window->exStyle = control.exStyle;
  return window;
}

}  // namespace

bool IsLiveWindow(HWND window) {
  return window != nullptr && LiveWindows().count(window) != 0;
}

HWND CreateTopLevelWindow(const std::string& title) {
  auto window = std::make_unique<HostWindow>();
  window->text = title;
  window->style = kStyleVisible;
  HostWindow* handle = Register(window);
  TopLevelWindows().push_back(std::move(window));
  return handle;
}

HWND CreatePageWindow(HWND parent, const DialogTemplate& templ, DLGPROC procedure) {
  if (!IsLiveWindow(parent)) return nullptr;
  auto page = std::make_unique<HostWindow>();
  page->parent = parent;
  page->id = templ.id;
  page->windowClass = "#32770";  // the dialog class
  page->text = templ.caption;
  page->x = templ.x;
  page->y = templ.y;
  page->width = templ.width;
  page->height = templ.height;
  page->style = templ.style;
  page->exStyle = templ.exStyle;
  page->procedure = procedure;
  // A window that appears has everything to paint.
  page->paintPending = true;
  for (const DialogControl& control : templ.controls) {
    page->children.push_back(MakeControl(page.get(), control));
    Register(page->children.back());
  }
  HostWindow* handle = Register(page);
  parent->children.push_back(std::move(page));
  return handle;
}

void DestroyHostWindow(HWND window) {
  if (!IsLiveWindow(window)) return;
  Unregister(window);
  auto& siblings = window->parent != nullptr ? window->parent->children : TopLevelWindows();
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [window](const auto& w) { return w.get() == window; });
  if (it != siblings.end()) siblings.erase(it);
}

INT_PTR SendPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsLiveWindow(page) || page->procedure == nullptr) return FALSE;
  return page->procedure(page, message, wParam, lParam);
}

HWND FindControl(HWND dialog, int id) {
  if (!IsLiveWindow(dialog)) return nullptr;
  for (auto& child : dialog->children) {
    if (child->id == id) return child.get();
  }
  return nullptr;
}

bool IsWindowClass(HWND window, const char* windowClass) {
  if (window == nullptr) return false;
  return minihost::EqualIgnoringCase(window->windowClass, windowClass);
}

bool IsButtonKind(HWND window, uint32_t kind) {
  return IsWindowClass(window, kButtonClass) && (window->style & kButtonKindMask) == kind;
}

bool IsRadioButton(HWND window) {
  return IsButtonKind(window, kButtonRadio) || IsButtonKind(window, kButtonAutoRadio);
}

HWND OwningPage(HWND window) {
  if (!IsLiveWindow(window)) return nullptr;
  return window->procedure != nullptr ? window : window->parent;
}

}  // namespace minihost::ui
