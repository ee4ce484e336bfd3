// The edit command's --list on Windows: the controls of the plug-in's pages read from the real
// windows, in creation order, as a user sees them.
#include "minihost/app/control_listing.h"

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string_view>

#include "minihost/app/control_names.h"
#include "minihost/ui/user_actions.h"
#include "minihost/win32/host_window.h"
#include "minihost/win32/window_styles.h"
#include "minihost/windows/spinner_window.h"

namespace minihost::app {
namespace {

// Static texts and group boxes carry this id: nothing addresses them.
constexpr int kUnaddressedId = -1;

// The type is one number in the low style bits, not a set of flags, so callers compare the masked
// value with == instead of testing bits.
LONG ButtonType(HWND control) { return GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK; }

// Radio buttons, checkboxes and push buttons share one window class and differ only in their type,
// so the class is tested first; a group box also comes out as "button".
const char* KindOf(HWND control) {
  if (ui::IsWindowClass(control, ui::kButtonClass)) {
    const LONG type = ButtonType(control);
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return "radio";
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
        type == BS_AUTO3STATE) {
      return "checkbox";
    }
    return "button";
  }
  if (ui::IsWindowClass(control, ui::kSpinnerClass)) return "spinner";
  if (ui::IsWindowClass(control, ui::kCustEditClass) ||
      ui::IsWindowClass(control, ui::kEditClass)) {
    return "edit";
  }
  return "other";
}

// Hidden wins over disabled. Only the control's own style bits count, so the controls of a
// rolled-up page, where just the page is hidden, still read "enabled" or "disabled".
const char* StateOf(HWND control) {
  const LONG style = GetWindowLongA(control, GWL_STYLE);
  if ((style & WS_VISIBLE) == 0) return "hidden";
  return (style & WS_DISABLED) != 0 ? "disabled" : "enabled";
}

// Branches on the words KindOf returns, so a kind renamed there must be renamed here too, or it
// falls through to the quoted window text.
std::string ValueOf(HWND control) {
  const std::string kind = KindOf(control);
  if (kind == "radio" || kind == "checkbox") {
    return ui::IsControlChecked(control) ? "checked" : "unchecked";
  }
  if (kind == "spinner") return windows::SpinnerText(control);
  return "\"" + ui::ControlText(control) + "\"";
}

}  // namespace

std::string ListControls(const ui::MaterialEditor& editor) {
  std::string list;
  for (const ui::ParamPage& page : editor.Pages()) {
    // A null module marks a page made from the host's own templates.
    if (page.module == nullptr) continue;
    list += "page \"" + page.title + "\"\n";
    for (HWND control = GetWindow(page.window, GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT)) {
      // Restores the sign of an id held in 16 bits: 65535 becomes -1 and so matches
      // kUnaddressedId.
      const int id = static_cast<short>(GetDlgCtrlID(control));
      if (id == kUnaddressedId) continue;
      std::optional<std::string_view> name = ControlNameOfId(id);
      char line[160];
      std::snprintf(line, sizeof line, "  %5d  %-24s %-9s %-9s ", id,
                    name ? std::string(*name).c_str() : "-", KindOf(control), StateOf(control));
      list += line + ValueOf(control) + "\n";
    }
  }
  return list;
}

}  // namespace minihost::app
