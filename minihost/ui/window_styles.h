// Window style bits and button kinds as compiled dialog templates carry them.
#pragma once

#include <cstdint>

namespace minihost::ui {

constexpr uint32_t kStyleChild = 0x40000000;
constexpr uint32_t kStyleVisible = 0x10000000;
constexpr uint32_t kStyleDisabled = 0x08000000;
constexpr uint32_t kStyleGroup = 0x00020000;  // the control starts a group of the tab order
constexpr uint32_t kStyleTabStop = 0x00010000;

// The kind of a "BUTTON" window: the low four bits of its style.
constexpr uint32_t kButtonKindMask = 0x0F;
constexpr uint32_t kButtonPush = 0x00;
constexpr uint32_t kButtonDefaultPush = 0x01;
constexpr uint32_t kButtonCheckBox = 0x02;
constexpr uint32_t kButtonAutoCheckBox = 0x03;
constexpr uint32_t kButtonRadio = 0x04;
constexpr uint32_t kButton3State = 0x05;
constexpr uint32_t kButtonAuto3State = 0x06;
constexpr uint32_t kButtonGroupBox = 0x07;
constexpr uint32_t kButtonAutoRadio = 0x09;

// Window classes of the controls the host knows.
inline constexpr const char* kButtonClass = "BUTTON";
inline constexpr const char* kStaticClass = "STATIC";
inline constexpr const char* kEditClass = "EDIT";
inline constexpr const char* kSpinnerClass = "SpinnerControl";
inline constexpr const char* kCustEditClass = "CustEdit";

}  // namespace minihost::ui
