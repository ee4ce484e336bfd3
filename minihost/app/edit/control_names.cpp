/*
 * Translates between control names and ids by linear search of a single table, which is built on
 * first use; where an entry repeats, the earliest one wins in either direction.
 */
#include "minihost/app/edit/control_names.h"

namespace minihost::app {

const std::vector<ControlName>& ControlNames() {
  static const std::vector<ControlName> names = {
#include "minihost/app/edit/control_names.inc"
  };
  return names;
}

std::optional<int> ControlIdOfName(std::string_view name) {
  for (const ControlName& control : ControlNames()) {
    if (control.name == name) return control.id;
  }
  return std::nullopt;
}

std::optional<std::string_view> ControlNameOfId(int id) {
  for (const ControlName& control : ControlNames()) {
    if (control.id == id) return control.name;
  }
  return std::nullopt;
}

}  // namespace minihost::app
