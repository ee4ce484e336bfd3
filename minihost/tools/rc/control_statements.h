// The control statements of a dialog template other than the generic CONTROL, with the window
// class and the default style each one implies, as the resource compiler gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace minihost::rc {

struct ControlStatement {
  const char* keyword;
  const char* windowClass;
  uint32_t defaultStyle;  // kind bits and default flags, without WS_CHILD | WS_VISIBLE
  bool hasText;           // the statement starts with the control's text
};

// The statement named keyword (any case), or nothing.
std::optional<ControlStatement> FindControlStatement(const std::string& keyword);

// Whether name (any case) is one of the system's own window classes.
bool IsSystemWindowClass(const std::string& name);

// The class name a CONTROL statement gives, with the system's own classes in the upper case
// that the compiled template carries.
std::string NormaliseWindowClass(const std::string& name);

}  // namespace minihost::rc
