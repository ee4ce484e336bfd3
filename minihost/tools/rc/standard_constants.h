// The constants of the system's resource headers that scripts use by name (window, button,
// static, edit and dialog styles, version-resource values). The compiler skips the system
// headers themselves and starts with these defined instead.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace minihost::rc {

struct NamedConstant {
  std::string_view name;
  uint32_t value;
};

const std::vector<NamedConstant>& StandardConstants();

// Window style bits the compiler itself adds.
constexpr uint32_t kWsPopup = 0x80000000;
constexpr uint32_t kWsChild = 0x40000000;
constexpr uint32_t kWsVisible = 0x10000000;
constexpr uint32_t kWsCaption = 0x00C00000;
constexpr uint32_t kWsBorder = 0x00800000;
constexpr uint32_t kWsSysMenu = 0x00080000;
constexpr uint32_t kWsGroup = 0x00020000;
constexpr uint32_t kWsTabStop = 0x00010000;
constexpr uint32_t kDsSetFont = 0x00000040;

}  // namespace minihost::rc
