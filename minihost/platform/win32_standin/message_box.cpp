// The stand-in's MessageBoxA: there is no user to answer, so the box goes to the host's
// message-box log, which hands it to the program's printer, and is answered with OK. On Windows
// the system shows message boxes, and the host's hook records and closes them
// (platform/windows/message_box_hook.cpp).
#include "host/win32.h"
#include "minihost/ui/message_box.h"

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR title, UINT style) {
  minihost::RecordMessageBox(minihost::MessageBoxRecord{owner, text == nullptr ? "" : text,
                                                        title == nullptr ? "" : title, style});
  return IDOK;
}
