// A dialog procedure that records every message its pages receive, for tests of the host's
// windows and controls.
#pragma once

#include <vector>

#include "host/win32.h"

namespace testing_support {

struct PageMessage {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

inline std::vector<PageMessage>& RecordedPageMessages() {
  static std::vector<PageMessage> messages;
  return messages;
}

// Records the message; answers TRUE to WM_INITDIALOG and FALSE to everything else.
inline INT_PTR CALLBACK RecordingPageProc(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
  RecordedPageMessages().push_back({window, message, wParam, lParam});
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// The recorded messages of one kind, in order.
inline std::vector<PageMessage> RecordedPageMessages(UINT message) {
  std::vector<PageMessage> found;
  for (const PageMessage& m : RecordedPageMessages()) {
    if (m.message == message) found.push_back(m);
  }
  return found;
}

}  // namespace testing_support
