// The window procedures of the editor's two pages and the message handling they share.
#include "editor/video_field_map_editor.h"
#include "host/hold.h"
#include "module/boundary.h"
#include "resources/resource.h"
#include "texture/Kestrum.h"

// What tells the two procedures apart: the editor's field for the page and the page's handler.
struct VideoFieldMapEditor::PageRoute {
  HWND VideoFieldMapEditor::*page;
  INT_PTR (VideoFieldMapEditor::*handler)(HWND, UINT, WPARAM, LPARAM);
};

INT_PTR CALLBACK VideoFieldMapEditor::BitmapPageProc(HWND window, UINT message, WPARAM wParam,
                                                     LPARAM lParam) {
  static const PageRoute route{&VideoFieldMapEditor::bitmapPage,
                               &VideoFieldMapEditor::OnBitmapPageMessage};
  return RoutePageMessage(route, window, message, wParam, lParam);
}

INT_PTR CALLBACK VideoFieldMapEditor::TimePageProc(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
  static const PageRoute route{&VideoFieldMapEditor::timePage,
                               &VideoFieldMapEditor::OnTimePageMessage};
  return RoutePageMessage(route, window, message, wParam, lParam);
}

// A message whose handling fails is answered as not handled.
INT_PTR VideoFieldMapEditor::RoutePageMessage(const PageRoute& route, HWND window, UINT message,
                                              WPARAM wParam, LPARAM lParam) {
  return AtBoundary<INT_PTR>(FALSE, [&]() -> INT_PTR {
    VideoFieldMapEditor* editor = nullptr;
    if (message == WM_INITDIALOG) {
      editor = reinterpret_cast<VideoFieldMapEditor*>(lParam);
      if (editor == nullptr) return FALSE;
      editor->*route.page = window;
      // Pointer-sized user data: the editor's whole address.
      SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
    } else {
      editor = reinterpret_cast<VideoFieldMapEditor*>(GetWindowLongPtrA(window, GWLP_USERDATA));
      if (editor == nullptr) return FALSE;
    }
    // A flag, not a count: a nested run leaves it clear for the rest of the outer handler. It
    // is cleared after a failing handler too, so that the page goes on working.
    editor->insideProcedure = 1;
    const INT_PTR result = AtBoundary<INT_PTR>(
        FALSE, [&] { return (editor->*route.handler)(window, message, wParam, lParam); });
    editor->insideProcedure = 0;
    return result;
  });
}

void VideoFieldMapEditor::HandleSharedMessage(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      materialEditor->RelayPageMouse(window, message, wParam, lParam);
      break;
    case kSpinnerChange:
      if (theHold.Holding() == 0) theHold.Begin();
      break;
    case kSpinnerButtonDown:
      theHold.Begin();
      break;
    case kSpinnerButtonUp:
    case kCustEditEnter:
      if (HIWORD(wParam) != 0 || message == kCustEditEnter) {
        theHold.Accept(EditorText(IDS_PARAM_CHANGE).c_str());
      } else {
        theHold.Cancel();
      }
      texture->NotifyTextureChanged();
      materialEditor->NotifyMaterialChanged();
      break;
    default:
      break;
  }
}
