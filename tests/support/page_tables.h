// The module's two rollup pages as its resource script lays them out, control by control in
// template order: what the compiled templates must hold and what the host's pages must show.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// Low style bits of a control's kind, and the tab-order flags a page's table gives.
constexpr uint32_t kPushButtonKind = 0x0;
constexpr uint32_t kGroupBoxKind = 0x7;
constexpr uint32_t kAutoRadioKind = 0x9;
constexpr uint32_t kLeftTextKind = 0x0;
constexpr uint32_t kRightTextKind = 0x2;
constexpr uint32_t kNoKind = 0x0;
constexpr uint32_t kGroupFlag = 0x00020000;
constexpr uint32_t kTabStopFlag = 0x00010000;

struct PageControl {
  int id;
  const char* windowClass;
  const char* text;
  int x, y, width, height;
  uint32_t kind;   // the low style bits of the control's kind
  uint32_t flags;  // WS_GROUP and WS_TABSTOP as the page's table gives them
};

struct PageTable {
  int templateId;
  int width, height;
  std::vector<PageControl> controls;
};

// Template 1040, "Bitmap Parameters".
inline const PageTable& BitmapPageTable() {
  static const PageTable table{
      1040, 217, 112,
      {
          {1033, "BUTTON", "", 34, 4, 178, 13, kPushButtonKind, kTabStopFlag},
          {1035, "BUTTON", "Pyramidal", 19, 32, 50, 10, kAutoRadioKind, kGroupFlag | kTabStopFlag},
          {1036, "BUTTON", "Summed Area", 19, 43, 65, 10, kAutoRadioKind, 0},
          {1037, "BUTTON", "None", 19, 55, 50, 10, kAutoRadioKind, 0},
          {1124, "BUTTON", "RBG Intensity", 19, 86, 66, 10, kAutoRadioKind,
           kGroupFlag | kTabStopFlag},
          {1125, "BUTTON", "Alpha", 19, 97, 66, 10, kAutoRadioKind, kTabStopFlag},
          {1108, "BUTTON", "Reload", 132, 27, 44, 12, kPushButtonKind, kTabStopFlag},
          {1043, "BUTTON", "Image alpha", 123, 68, 56, 10, kAutoRadioKind,
           kGroupFlag | kTabStopFlag},
          {1045, "BUTTON", "RGB Intensity", 123, 82, 61, 10, kAutoRadioKind, kTabStopFlag},
          {1046, "BUTTON", "None (opaque)", 123, 94, 61, 10, kAutoRadioKind, kTabStopFlag},
          {-1, "STATIC", "Bitmap:", 4, 8, 25, 8, kLeftTextKind, kGroupFlag},
          {-1, "BUTTON", "Filtering", 11, 22, 89, 46, kGroupBoxKind, 0},
          {-1, "BUTTON", "Mono Channel Output:", 11, 73, 90, 36, kGroupBoxKind, 0},
          {-1, "BUTTON", "Alpha source", 109, 52, 96, 58, kGroupBoxKind, 0},
      }};
  return table;
}

// Template 1051, "Time and fieldorder".
inline const PageTable& TimePageTable() {
  static const PageTable table{
      1051, 217, 105,
      {
          {1122, "CustEdit", "", 71, 15, 33, 10, kNoKind, kTabStopFlag},
          {-1, "STATIC", "Playbackrate:", 21, 38, 44, 8, kLeftTextKind, kGroupFlag},
          {1123, "SpinnerControl", "", 105, 15, 11, 10, kNoKind, 0},
          {1028, "SpinnerControl", "", 105, 36, 11, 10, kNoKind, 0},
          {-1, "BUTTON", "End Condition", 147, 6, 62, 56, kGroupBoxKind, 0},
          {1129, "BUTTON", "Even", 17, 78, 33, 10, kAutoRadioKind, 0},
          {1130, "BUTTON", "Odd", 17, 89, 29, 10, kAutoRadioKind, 0},
          {1119, "BUTTON", "Loop", 153, 19, 35, 10, kAutoRadioKind, kGroupFlag | kTabStopFlag},
          {1120, "BUTTON", "Ping Pong", 153, 32, 47, 10, kAutoRadioKind, kTabStopFlag},
          {1121, "BUTTON", "Hold", 153, 46, 35, 10, kAutoRadioKind, kTabStopFlag},
          {1025, "CustEdit", "", 71, 36, 33, 10, kNoKind, kTabStopFlag},
          {-1, "STATIC", "Start Frame:", 21, 16, 43, 8, kLeftTextKind, kGroupFlag},
          {-1, "BUTTON", "Field info setup", 5, 62, 205, 41, kGroupBoxKind, 0},
          {-1, "STATIC", "v 1.16", 185, 69, 21, 9, kRightTextKind, kGroupFlag},
      }};
  return table;
}

}  // namespace testing_support
