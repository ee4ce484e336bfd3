// A page built from a small template made in code, with the recording procedure, for the tests
// of the host's windows and controls.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "minihost/compiled_resources/resource_blob.h"
#include "minihost/platform/win32_standin/host_window.h"
#include "minihost/ui/window_styles.h"
#include "tests/support/recording_page.h"

namespace ui_test {

using namespace minihost::ui;

// Builds a DialogTemplate in memory, without a resource script, and turns it into live windows
// before each test. TestTemplate lists the controls through Control(), and PageTest creates the
// page from it under a top-level window. Tests derived from PageTest then reach the controls by
// the ids below through Item().
constexpr uint32_t kControl = kStyleChild | kStyleVisible;

// The position is derived from the id, so a control can be recognised by where it is: id 20 lies
// at (20, 40). Larger ids fall outside the page, such as 60 at y = 120 on a height of 100.
inline minihost::DialogControl Control(int id, const char* windowClass, uint32_t style,
                                       const char* text = "") {
  minihost::DialogControl c;
  c.id = id;
  c.windowClass = windowClass;
  c.text = text;
  c.x = id;
  c.y = 2 * id;
  c.width = 30;
  c.height = 10;
  c.style = kControl | style;
  return c;
}

// Ids of the test page.
constexpr int kPush = 10;
constexpr int kRadioA = 20, kRadioB = 21, kPushInGroup = 22, kRadioC = 23;  // one group
constexpr int kRadioD = 30, kRadioE = 31;                                   // the next group
constexpr int kCheckBox = 40;
constexpr int kGroupBox = 50;
constexpr int kSpinner = 60, kSpinnerEdit = 61, kLoneEdit = 62;
constexpr int kPlainRadio = 70;

inline minihost::DialogTemplate TestTemplate() {
  minihost::DialogTemplate t;
  t.id = 500;
  t.width = 200;
  t.height = 100;
  t.style = kControl;
  // The order defines the groups: A to C with the push button between them, then D and E, ended by
  // the label's group bit. Inserting or moving a row can change which buttons belong together.
  t.controls = {
      Control(kPush, "BUTTON", kButtonPush | kStyleTabStop, "Push"),
      Control(kRadioA, "BUTTON", kButtonAutoRadio | kStyleGroup | kStyleTabStop, "A"),
      Control(kRadioB, "Button", kButtonAutoRadio, "B"),
      Control(kPushInGroup, "BUTTON", kButtonPush, "In group"),
      Control(kRadioC, "BUTTON", kButtonAutoRadio, "C"),
      Control(kRadioD, "BUTTON", kButtonAutoRadio | kStyleGroup, "D"),
      Control(kRadioE, "BUTTON", kButtonAutoRadio, "E"),
      Control(-1, "STATIC", kStyleGroup, "Label"),
      Control(kCheckBox, "BUTTON", kButtonAutoCheckBox, "Check"),
      Control(kGroupBox, "BUTTON", kButtonGroupBox, "Frame"),
      Control(kSpinnerEdit, "CustEdit", kStyleTabStop),
      Control(kSpinner, "SpinnerControl", 0),
      Control(kLoneEdit, "CustEdit", kStyleTabStop),
      Control(kPlainRadio, "BUTTON", kButtonRadio | kStyleGroup, "Plain"),
  };
  return t;
}

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared before the page is created, so messages sent during its creation stay available to
    // the test.
    testing_support::RecordedPageMessages().clear();
    top = CreateTopLevelWindow("test");
    page = CreatePageWindow(top, TestTemplate(), testing_support::RecordingPageProc);
  }
  // Only the top-level window is destroyed explicitly, as the page was created under it.
  void TearDown() override { DestroyHostWindow(top); }

  HWND Item(int id) const { return FindControl(page, id); }

  HWND top = nullptr;
  HWND page = nullptr;
};

}  // namespace ui_test
