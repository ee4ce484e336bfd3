/*
 * Maps the control keywords of a resource script to a window class and default style, and
 * recognises the system window classes. Names are upper-cased and compared with upper-case tables,
 * so lookups ignore case.
 */
#include "minihost/tools/rc/control_statements.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "minihost/tools/rc/standard_constants.h"

namespace minihost::rc {
namespace {

// The button kinds are numbers, not flags to combine: 0x3 is the automatic check box, not 0x1 with
// 0x2. Each row below therefore uses exactly one.
constexpr uint32_t kBsPushButton = 0x0;
constexpr uint32_t kBsDefPushButton = 0x1;
constexpr uint32_t kBsCheckBox = 0x2;
constexpr uint32_t kBsAutoCheckBox = 0x3;
constexpr uint32_t kBsRadioButton = 0x4;
constexpr uint32_t kBs3State = 0x5;
constexpr uint32_t kBsAuto3State = 0x6;
constexpr uint32_t kBsGroupBox = 0x7;
constexpr uint32_t kBsAutoRadioButton = 0x9;
constexpr uint32_t kSsLeft = 0x0;
constexpr uint32_t kSsCenter = 0x1;
constexpr uint32_t kSsRight = 0x2;
constexpr uint32_t kEsLeft = 0x0;

// The size must follow the number of rows: too small does not compile, too large leaves empty
// entries that the search still visits. EDITTEXT alone ends in false, being the statement without
// a text argument.
constexpr std::array<ControlStatement, 13> kStatements = {{
    {"PUSHBUTTON", "BUTTON", kBsPushButton | kWsTabStop, true},
    {"DEFPUSHBUTTON", "BUTTON", kBsDefPushButton | kWsTabStop, true},
    {"CHECKBOX", "BUTTON", kBsCheckBox | kWsTabStop, true},
    {"AUTOCHECKBOX", "BUTTON", kBsAutoCheckBox | kWsTabStop, true},
    {"RADIOBUTTON", "BUTTON", kBsRadioButton | kWsTabStop, true},
    {"AUTORADIOBUTTON", "BUTTON", kBsAutoRadioButton | kWsTabStop, true},
    {"STATE3", "BUTTON", kBs3State | kWsTabStop, true},
    {"AUTO3STATE", "BUTTON", kBsAuto3State | kWsTabStop, true},
    {"GROUPBOX", "BUTTON", kBsGroupBox, true},
    {"LTEXT", "STATIC", kSsLeft | kWsGroup, true},
    {"CTEXT", "STATIC", kSsCenter | kWsGroup, true},
    {"RTEXT", "STATIC", kSsRight | kWsGroup, true},
    {"EDITTEXT", "EDIT", kEsLeft | kWsBorder | kWsTabStop, false},
}};

constexpr std::array<const char*, 6> kSystemClasses = {"BUTTON", "EDIT",      "STATIC",
                                                       "LISTBOX", "SCROLLBAR", "COMBOBOX"};

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

std::optional<ControlStatement> FindControlStatement(const std::string& keyword) {
  const std::string upper = Upper(keyword);
  for (const ControlStatement& statement : kStatements) {
    if (upper == statement.keyword) return statement;
  }
  return std::nullopt;
}

bool IsSystemWindowClass(const std::string& name) {
  const std::string upper = Upper(name);
  return std::any_of(kSystemClasses.begin(), kSystemClasses.end(),
                     [&](const char* systemClass) { return upper == systemClass; });
}

std::string NormaliseWindowClass(const std::string& name) {
  // "Button" becomes "BUTTON", while a custom class such as "MyView" keeps its spelling.
  return IsSystemWindowClass(name) ? Upper(name) : name;
}

}  // namespace minihost::rc
