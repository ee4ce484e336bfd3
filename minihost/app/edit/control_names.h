// The names by which the edit command's actions name the field texture's controls: each control
// id's symbol in the plug-in's resource header, in lower case, without its IDC_ prefix,
// underscores as hyphens (IDC_FIELD_ODD: field-odd). The table is made from the header when
// the program is built.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace minihost::app {

struct ControlName {
  std::string_view name;
  int id;
};

// Every named control, in the header's order.
const std::vector<ControlName>& ControlNames();

std::optional<int> ControlIdOfName(std::string_view name);
// The name of a control id, or nothing for an id the header does not name.
std::optional<std::string_view> ControlNameOfId(int id);

}  // namespace minihost::app
