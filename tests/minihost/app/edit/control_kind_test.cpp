#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minihost/app/edit/control_view.h"
#include "tests/minihost/ui/page_fixture.h"

namespace {

using minihost::app::ControlKind;
using minihost::app::ControlKindOf;
using minihost::app::ControlView;
using minihost::app::PageControls;

class ControlKindTest : public ui_test::PageTest {};

// A button's kind is read from the style given, in the low four bits alone: the style's other
// bits (visible, disabled, group) change nothing.
TEST_F(ControlKindTest, ButtonKindsFromTheStyleBits) {
  struct Case {
    uint32_t kind;
    ControlKind listed;
  };
  const Case cases[] = {
      {ui_test::kButtonPush, ControlKind::kButton},
      {ui_test::kButtonDefaultPush, ControlKind::kButton},
      {ui_test::kButtonCheckBox, ControlKind::kCheckBox},
      {ui_test::kButtonAutoCheckBox, ControlKind::kCheckBox},
      {ui_test::kButtonRadio, ControlKind::kRadio},
      {ui_test::kButton3State, ControlKind::kCheckBox},
      {ui_test::kButtonAuto3State, ControlKind::kCheckBox},
      {ui_test::kButtonGroupBox, ControlKind::kButton},
      {0x08, ControlKind::kButton},
      {ui_test::kButtonAutoRadio, ControlKind::kRadio},
      {0x0F, ControlKind::kButton},
  };
  HWND button = Item(ui_test::kPush);
  const uint32_t otherBits = ui_test::kControl | ui_test::kStyleDisabled | ui_test::kStyleGroup;
  for (const Case& c : cases) {
    for (uint32_t others : {0u, otherBits}) {
      EXPECT_EQ(ControlKindOf(button, c.kind | others), c.listed) << c.kind << " " << others;
    }
  }
}

// Outside buttons the class decides, whatever the style's low bits say.
TEST_F(ControlKindTest, OtherClassesByName) {
  struct Case {
    HWND window;
    ControlKind listed;
  };
  HWND label = nullptr;
  for (const auto& child : page->children) {
    if (child->windowClass == ui_test::kStaticClass) label = child.get();
  }
  ASSERT_NE(label, nullptr);
  const Case cases[] = {
      {Item(ui_test::kSpinner), ControlKind::kSpinner},
      {Item(ui_test::kSpinnerEdit), ControlKind::kEdit},
      {label, ControlKind::kOther},
      {nullptr, ControlKind::kOther},
  };
  for (const Case& c : cases) {
    for (uint32_t style : {ui_test::kButtonRadio, ui_test::kButtonCheckBox}) {
      EXPECT_EQ(ControlKindOf(c.window, style), c.listed)
          << (c.window != nullptr ? c.window->windowClass : "no window");
    }
  }
}

// The listing of a page names each control's kind from its own class and style, in template
// order; a class name is compared without regard to case ("Button").
TEST_F(ControlKindTest, PageListingNamesEveryControlsKind) {
  std::vector<ControlKind> kinds;
  for (const ControlView& view : PageControls(page)) kinds.push_back(view.kind);
  EXPECT_EQ(kinds, (std::vector<ControlKind>{
                       ControlKind::kButton, ControlKind::kRadio, ControlKind::kRadio,
                       ControlKind::kButton, ControlKind::kRadio, ControlKind::kRadio,
                       ControlKind::kRadio, ControlKind::kOther, ControlKind::kCheckBox,
                       ControlKind::kButton, ControlKind::kEdit, ControlKind::kSpinner,
                       ControlKind::kEdit, ControlKind::kRadio}));
}

}  // namespace
