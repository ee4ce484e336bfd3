// The "Time and fieldorder" page: start frame, playback rate, end condition and field order.
#include <cstdint>
#include <limits>

#include "editor/video_field_map_editor.h"
#include "host/ticks.h"
#include "resources/resource.h"
#include "texture/Kestrum.h"

namespace {

constexpr int kStartFrameMinimum = -100000;
constexpr int kStartFrameMaximum = 100000;
constexpr float kPlaybackRateMinimum = 0.0f;
constexpr float kPlaybackRateMaximum = 1000.0f;
constexpr float kPlaybackRateInitial = 1.0f;
constexpr float kPlaybackRateStep = 0.1f;

// The radio buttons of a setting stand in the order of its values, so a button's offset in its
// range is the value it sets.
static_assert(IDC_END_LOOP - IDC_END_LOOP == kEndLoop &&
              IDC_END_PING_PONG - IDC_END_LOOP == kEndPingPong &&
              IDC_END_HOLD - IDC_END_LOOP == kEndHold);
static_assert(IDC_FIELD_EVEN - IDC_FIELD_EVEN == kFieldOrderEven &&
              IDC_FIELD_ODD - IDC_FIELD_EVEN == kFieldOrderOdd);

// frames frames in ticks; a product beyond the time line stops at its end.
TimeTicks FramesToTicks(int frames, int ticksPerFrame) {
  int64_t ticks = static_cast<int64_t>(frames) * ticksPerFrame;
  if (ticks > std::numeric_limits<TimeTicks>::max()) return std::numeric_limits<TimeTicks>::max();
  if (ticks < std::numeric_limits<TimeTicks>::min()) return std::numeric_limits<TimeTicks>::min();
  return static_cast<TimeTicks>(ticks);
}

}  // namespace

INT_PTR VideoFieldMapEditor::OnTimePageMessage(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // A page set up twice keeps one pair of spinners.
      if (startFrameSpinner != nullptr) ReleaseISpinner(startFrameSpinner);
      if (playbackRateSpinner != nullptr) ReleaseISpinner(playbackRateSpinner);
      startFrameSpinner = SetupIntSpinner(window, IDC_START_FRAME_SPIN, IDC_START_FRAME_EDIT,
                                          kStartFrameMinimum, kStartFrameMaximum,
                                          static_cast<int>(texture->GetStartTime() /
                                                           GetTicksPerFrame()));
      playbackRateSpinner = SetupFloatSpinner(window, IDC_PLAYBACK_RATE_SPIN,
                                              IDC_PLAYBACK_RATE_EDIT, kPlaybackRateMinimum,
                                              kPlaybackRateMaximum, kPlaybackRateInitial,
                                              kPlaybackRateStep);
      CheckTimePageRadios();
      return TRUE;
    case WM_COMMAND:
      OnTimeCommand(LOWORD(wParam));
      return FALSE;
    case kSpinnerChange:
      HandleSharedMessage(window, message, wParam, lParam);
      OnTimeSpinnerChange(LOWORD(wParam));
      return FALSE;
    default:
      HandleSharedMessage(window, message, wParam, lParam);
      return FALSE;
  }
}

void VideoFieldMapEditor::CheckTimePageRadios() {
  CheckRadioButton(timePage, IDC_END_LOOP, IDC_END_HOLD,
                   RadioButtonId(IDC_END_LOOP, texture->GetEndCondition()));
  CheckRadioButton(timePage, IDC_FIELD_EVEN, IDC_FIELD_ODD,
                   RadioButtonId(IDC_FIELD_EVEN, texture->GetFieldOrder()));
}

// The radio buttons check themselves; the clicks store without notifying.
void VideoFieldMapEditor::OnTimeCommand(int id) {
  switch (id) {
    case IDC_END_LOOP:
    case IDC_END_PING_PONG:
    case IDC_END_HOLD:
      texture->SetEndCondition(id - IDC_END_LOOP);
      break;
    case IDC_FIELD_EVEN:
    case IDC_FIELD_ODD:
      texture->SetFieldOrder(id - IDC_FIELD_EVEN);
      break;
    default:
      break;
  }
}

// Every step of a drag stores; the notification waits for the release or Enter.
void VideoFieldMapEditor::OnTimeSpinnerChange(int id) {
  if (id == IDC_PLAYBACK_RATE_SPIN && playbackRateSpinner != nullptr) {
    texture->SetPlaybackRate(playbackRateSpinner->FloatValue());
  } else if (id == IDC_START_FRAME_SPIN && startFrameSpinner != nullptr) {
    texture->SetStartTime(FramesToTicks(startFrameSpinner->IntegerValue(), GetTicksPerFrame()));
  }
}
