// Message boxes on Windows are the system's own. No user is there to answer them, so every
// thread of the host process carries a hook that sees each message box once its dialog
// procedure has set it up (after WM_INITDIALOG), records its title and text (printed as on Linux) and presses its OK button, or Cancel when it
// has none. The box's style is not visible through its window: the record holds style 0.
#include <windows.h>

#include <string>

#include "minihost/ui/message_box.h"

namespace {

// The id of a message box's text, in the system's message box template.
constexpr int kMessageBoxTextId = 0xFFFF;

thread_local HHOOK threadHook = nullptr;

bool IsMessageBox(HWND window) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  return lstrcmpA(name, "#32770") == 0 && GetParent(window) == nullptr &&
         GetDlgItem(window, kMessageBoxTextId) != nullptr;
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

void AnswerMessageBox(HWND box) {
  minihost::MessageBoxRecord record;
  record.owner = GetWindow(box, GW_OWNER);
  record.title = WindowText(box);
  record.text = WindowText(GetDlgItem(box, kMessageBoxTextId));
  minihost::RecordMessageBox(record);
  const int answer = GetDlgItem(box, IDOK) != nullptr ? IDOK : IDCANCEL;
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
}

LRESULT CALLBACK AfterWindowProcedureHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (call->message == WM_INITDIALOG && IsMessageBox(call->hwnd)) AnswerMessageBox(call->hwnd);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void HookThread() {
  if (threadHook == nullptr) {
    threadHook = SetWindowsHookExA(WH_CALLWNDPROCRET, AfterWindowProcedureHook, nullptr,
                                   GetCurrentThreadId());
  }
}

void UnhookThread() {
  if (threadHook != nullptr) UnhookWindowsHookEx(threadHook);
  threadHook = nullptr;
}

}  // namespace

// The host DLL's entry function: every thread that starts in the process gets the hook.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
    case DLL_THREAD_ATTACH:
      HookThread();
      break;
    case DLL_THREAD_DETACH:
    case DLL_PROCESS_DETACH:
      UnhookThread();
      break;
    default:
      break;
  }
  return TRUE;
}
