/*
 * Builds a text table of the editor's controls, page by page, from the windows as they stand at
 * the time of the call. PageControls supplies the id, kind and visibility of each control, the
 * name table adds a symbolic name, and the value comes from the control's window or, for a
 * spinner, from text already gathered in the view.
 */
#include "minihost/app/edit/control_listing.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "minihost/app/edit/control_names.h"
#include "minihost/app/edit/control_view.h"
#include "minihost/ui/user_actions.h"

namespace minihost::app {
namespace {

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kButton: return "button";
    case ControlKind::kRadio: return "radio";
    case ControlKind::kCheckBox: return "checkbox";
    case ControlKind::kSpinner: return "spinner";
    case ControlKind::kEdit: return "edit";
    case ControlKind::kOther: break;
  }
  return "other";
}

const char* StateName(const ControlView& control) {
  // Hidden wins over enabled and disabled, so a hidden control's enabled flag is not shown.
  if (!control.visible) return "hidden";
  return control.enabled ? "enabled" : "disabled";
}

std::string ValueOf(const ControlView& control) {
  if (control.kind == ControlKind::kRadio || control.kind == ControlKind::kCheckBox) {
    return ui::IsControlChecked(control.window) ? "checked" : "unchecked";
  }
  if (control.kind == ControlKind::kSpinner) return control.spinnerText;
  return "\"" + ui::ControlText(control.window) + "\"";
}

}  // namespace

std::string ListControls(const ui::MaterialEditor& editor) {
  std::string list;
  for (const ui::ParamPage& page : editor.Pages()) {
    if (page.module == nullptr) continue;
    list += "page \"" + page.title + "\"\n";
    for (const ControlView& control : PageControls(page.window)) {
      if (control.id == -1) continue;
      std::optional<std::string_view> name = ControlNameOfId(control.id);
      char line[160];
      // The value is appended outside this buffer, so a long text is not cut at 159 characters.
      std::snprintf(line, sizeof line, "  %5d  %-24s %-9s %-9s ", control.id,
                    name ? std::string(*name).c_str() : "-", KindName(control.kind),
                    StateName(control));
      list += line + ValueOf(control) + "\n";
    }
  }
  return list;
}

}  // namespace minihost::app
