// The "Time and fieldorder" page: its radio buttons, the start-frame and playback-rate
// spinners, and how the start frame shows a start time.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/ticks.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/texture_probe.h"

namespace editor_test {
namespace {

// Checks the page in both directions: values set on the map must appear in the controls, and
// clicks, drags and typed text must arrive in the map. The start time is kept in ticks but shown
// and edited in whole frames, so the expected values are frames multiplied by the ticks per frame
// in force. Two tests change that global rate and rely on the fixture's TearDown to restore it.
// The spinners notify on release or Enter, whereas the radio buttons only store.
constexpr int kTicks = minihost::kDefaultTicksPerFrame;

TEST_F(EditorTest, TimePageRadiosStoreWithoutNotifying) {
  OpenAndShow();
  struct Case {
    int id;
    int32_t value;
    std::vector<int> group;
  };
  const std::vector<int> endGroup{IDC_END_LOOP, IDC_END_PING_PONG, IDC_END_HOLD};
  const std::vector<int> fieldGroup{IDC_FIELD_EVEN, IDC_FIELD_ODD};
  // Loop and even are the initial choices, so each group is first moved away from them; clicking
  // them last is then a real change.
  for (const Case& c : {Case{IDC_END_PING_PONG, kEndPingPong, endGroup},
                        Case{IDC_END_HOLD, kEndHold, endGroup},
                        Case{IDC_END_LOOP, kEndLoop, endGroup},
                        Case{IDC_FIELD_ODD, kFieldOrderOdd, fieldGroup},
                        Case{IDC_FIELD_EVEN, kFieldOrderEven, fieldGroup}}) {
    ASSERT_TRUE(ClickControl(timePage, c.id)) << c.id;
    bool isEnd = c.group == endGroup;
    if (isEnd) {
      EXPECT_EQ(map->GetEndCondition(), c.value) << c.id;
    } else {
      EXPECT_EQ(map->GetFieldOrder(), c.value) << c.id;
      // The field order must also reach both samplers, not just the map's own setting.
      EXPECT_EQ(TextureProbe::ColorSampler(*map).FieldOrder(), c.value) << c.id;
      EXPECT_EQ(TextureProbe::AlphaSampler(*map).FieldOrder(), c.value) << c.id;
    }
    // Exactly the clicked button of the group may be checked.
    for (int id : c.group) EXPECT_EQ(Checked(timePage, id), id == c.id) << c.id << " " << id;
  }
  // Five clicks have stored values by now, and neither the watcher nor the material editor has
  // been told.
  EXPECT_EQ(TextureChanges(), 0);
  EXPECT_EQ(MaterialChanges(), 0);
}

TEST_F(EditorTest, TimePageShowsTheTexture) {
  map->SetEndCondition(kEndPingPong);
  map->SetFieldOrder(kFieldOrderOdd);
  map->SetStartTime(7 * kTicks);
  map->SetPlaybackRate(2.5f);
  // Opened without a paint, so the values must already be in the controls before the first paint's
  // reload.
  Open();
  EXPECT_TRUE(Checked(timePage, IDC_END_PING_PONG));
  EXPECT_FALSE(Checked(timePage, IDC_END_LOOP));
  EXPECT_TRUE(Checked(timePage, IDC_FIELD_ODD));
  EXPECT_FALSE(Checked(timePage, IDC_FIELD_EVEN));
  EXPECT_EQ(ControlText(TimeItem(IDC_START_FRAME_EDIT)), "7");
  // The rate spinner starts at 1.0; the refresh after creation shows the texture's rate.
  EXPECT_EQ(ControlText(TimeItem(IDC_PLAYBACK_RATE_EDIT)), "2.5");
}

TEST_F(EditorTest, StartFrameSpinnerStopsAtItsLimits) {
  OpenAndShow();
  struct Case {
    double typed;
    int frames;
  };
  // The limits are 100000 frames either way. The two small values come last, to show that the
  // spinner still moves freely after it has been stopped.
  for (Case c : {Case{100000, 100000}, Case{200000, 100000}, Case{-100000, -100000},
                 Case{-250000, -100000}, Case{12, 12}, Case{-3, -3}}) {
    HWND spinner = TimeItem(IDC_START_FRAME_SPIN);
    PressSpinner(spinner);
    DragSpinnerTo(spinner, c.typed);
    ReleaseSpinner(spinner, true);
    EXPECT_EQ(map->GetStartTime(), c.frames * kTicks) << c.typed;
    EXPECT_EQ(ControlText(TimeItem(IDC_START_FRAME_EDIT)), std::to_string(c.frames)) << c.typed;
  }
  // Typed text is held to the same limit as a drag: 999999 becomes 100000.
  ASSERT_TRUE(EnterText(TimeItem(IDC_START_FRAME_EDIT), "999999"));
  EXPECT_EQ(map->GetStartTime(), 100000 * kTicks);
}

TEST_F(EditorTest, StartTimeBetweenFramesShowsTheFrameTruncatedTowardZero) {
  struct Case {
    TimeTicks start;
    const char* shown;
  };
  // A frame is 160 ticks here. -240 is -1.5 frames and shows -1, where rounding down would give
  // -2; -159 is just short of a whole frame and shows 0; -321 is slightly more than two and shows
  // -2.
  for (Case c : {Case{-240, "-1"}, Case{240, "1"}, Case{-159, "0"}, Case{-160, "-1"},
                 Case{-321, "-2"}}) {
    map->SetStartTime(c.start);
    Open();
    EXPECT_EQ(ControlText(TimeItem(IDC_START_FRAME_EDIT)), c.shown) << c.start;
    EXPECT_EQ(map->GetStartTime(), c.start);  // showing stores nothing
    materialEditor.CloseEditor();
  }
  // Changing the spinner stores a whole number of frames.
  map->SetStartTime(-240);
  OpenAndShow();
  PressSpinner(TimeItem(IDC_START_FRAME_SPIN));
  // The spinner stands at -1, so one step down gives -2 and stores -320 ticks. The half frame in
  // -240 is lost.
  DragSpinnerBy(TimeItem(IDC_START_FRAME_SPIN), -1);
  ReleaseSpinner(TimeItem(IDC_START_FRAME_SPIN), true);
  EXPECT_EQ(map->GetStartTime(), -2 * kTicks);
}

TEST_F(EditorTest, ChangedTicksPerFrameShowsAnotherFrameAndStoresNothing) {
  map->SetStartTime(12 * kTicks);
  OpenAndShow();
  EXPECT_EQ(ControlText(TimeItem(IDC_START_FRAME_EDIT)), "12");
  ASSERT_TRUE(minihost::SetTicksPerFrame(4 * kTicks));
  // 12 frames of 160 ticks are 1920 ticks. With frames of 640 ticks the reload shows 3, and the
  // stored time stays as it was.
  editor->ReloadEditor();
  EXPECT_EQ(ControlText(TimeItem(IDC_START_FRAME_EDIT)), "3");
  EXPECT_EQ(map->GetStartTime(), 12 * kTicks);
  // A change now stores frames of the new length.
  ASSERT_TRUE(EnterText(TimeItem(IDC_START_FRAME_EDIT), "5"));
  EXPECT_EQ(map->GetStartTime(), 5 * 4 * kTicks);
}

TEST_F(EditorTest, StartTimeStopsAtTheEndOfTheTimeLine) {
  // So many ticks per frame that the largest frame lies beyond the time line.
  ASSERT_TRUE(minihost::SetTicksPerFrame(1 << 20));
  OpenAndShow();
  ASSERT_TRUE(EnterText(TimeItem(IDC_START_FRAME_EDIT), "100000"));
  EXPECT_EQ(map->GetStartTime(), kTimePositiveInfinity);
  ASSERT_TRUE(EnterText(TimeItem(IDC_START_FRAME_EDIT), "-100000"));
  EXPECT_EQ(map->GetStartTime(), kTimeNegativeInfinity);
}

TEST_F(EditorTest, PlaybackRateSpinnerRunsFromZeroToAThousandInTenths) {
  OpenAndShow();
  struct Case {
    const char* typed;
    float rate;
  };
  // Values outside 0 to 1000 are pulled to the nearer limit. The last entry leaves the rate at
  // 0.3, where the drag below starts.
  for (Case c : {Case{"2.5", 2.5f}, Case{"5000", 1000.0f}, Case{"-1", 0.0f}, Case{"0.3", 0.3f}}) {
    ASSERT_TRUE(EnterText(TimeItem(IDC_PLAYBACK_RATE_EDIT), c.typed));
    EXPECT_FLOAT_EQ(map->GetPlaybackRate(), c.rate) << c.typed;
  }
  HWND spinner = TimeItem(IDC_PLAYBACK_RATE_SPIN);
  PressSpinner(spinner);
  // Two steps of 0.1 take 0.3 to 0.5. The check allows a small error because tenths are not exact
  // in a float.
  DragSpinnerBy(spinner, 2);
  ReleaseSpinner(spinner, true);
  EXPECT_NEAR(map->GetPlaybackRate(), 0.5f, 1e-6f);
  // Text that is no number changes nothing.
  int changes = TextureChanges();
  EXPECT_FALSE(EnterText(TimeItem(IDC_PLAYBACK_RATE_EDIT), "fast"));
  EXPECT_NEAR(map->GetPlaybackRate(), 0.5f, 1e-6f);
  EXPECT_EQ(TextureChanges(), changes);
}

}  // namespace
}  // namespace editor_test
