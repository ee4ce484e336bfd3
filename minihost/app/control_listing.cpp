/*
 * Writes the controls on a material editor's pages as lines of text without changing them.
 * ListControls walks the pages and the direct children of each page's window, and for each control
 * asks the helpers for its kind, state and value, which they work out from the window class, the
 * style bits and the control's contents. ValueOf builds on KindOf, so a new kind of check box has
 * to be added only there.
 */
#include "minihost/app/control_listing.h"

#include <cstdio>

#include "minihost/app/control_names.h"
#include "minihost/ui/spinner_control.h"
#include "minihost/ui/user_actions.h"
#include "minihost/win32/host_window.h"
#include "minihost/win32/window_styles.h"

namespace minihost::app {
namespace {

// Static texts and group boxes carry this id: nothing addresses them.
constexpr int kUnaddressedId = -1;

// The order of the tests matters: radio buttons and check boxes are windows of the button class
// too, so the plain button test must come after both.
const char* KindOf(HWND control) {
  if (ui::IsRadioButton(control)) return "radio";
  for (uint32_t kind : {ui::kButtonCheckBox, ui::kButtonAutoCheckBox, ui::kButton3State,
                        ui::kButtonAuto3State}) {
    if (ui::IsButtonKind(control, kind)) return "checkbox";
  }
  if (ui::IsWindowClass(control, ui::kButtonClass)) return "button";
  if (ui::IsWindowClass(control, ui::kSpinnerClass)) return "spinner";
  if (ui::IsWindowClass(control, ui::kCustEditClass) ||
      ui::IsWindowClass(control, ui::kEditClass)) {
    return "edit";
  }
  return "other";
}

const char* StateOf(HWND control) {
  // Hidden wins over disabled: a control that is both is listed as hidden.
  if ((control->style & ui::kStyleVisible) == 0) return "hidden";
  return (control->style & ui::kStyleDisabled) != 0 ? "disabled" : "enabled";
}

std::string ValueOf(HWND control) {
  if (ui::IsRadioButton(control) || std::string(KindOf(control)) == "checkbox") {
    return ui::IsControlChecked(control) ? "checked" : "unchecked";
  }
  if (ui::SpinnerState* spinner = ui::SpinnerOf(control)) return spinner->Text();
  return "\"" + ui::ControlText(control) + "\"";
}

}  // namespace

std::string ListControls(const ui::MaterialEditor& editor) {
  std::string list;
  for (const ui::ParamPage& page : editor.Pages()) {
    // A page without a module is one of the host's own, which the list leaves out.
    if (page.module == nullptr) continue;
    list += "page \"" + page.title + "\"\n";
    for (const auto& child : page.window->children) {
      HWND control = child.get();
      if (control->id == kUnaddressedId) continue;
      std::optional<std::string_view> name = ControlNameOfId(control->id);
      char line[160];
      // The temporary string made from the name lives until the end of this statement, so its
      // c_str() holds for the call.
      std::snprintf(line, sizeof line, "  %5d  %-24s %-9s %-9s ", control->id,
                    name ? std::string(*name).c_str() : "-", KindOf(control), StateOf(control));
      // The value is appended outside the fixed buffer, so a long text is not cut to its size.
      list += line + ValueOf(control) + "\n";
    }
  }
  return list;
}

}  // namespace minihost::app
