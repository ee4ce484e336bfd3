// The "Bitmap Parameters" page: its radio buttons, the map name on the file button and the
// alpha-source rule when the page opens.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/editor/editor_fixture.h"
#include "tests/support/texture_probe.h"

namespace editor_test {
namespace {

// Clicks the radios of three groups one after the other on a page that stays open, and checks
// after each click the stored setting, the marks of the whole group and the number of notices.
TEST_F(EditorTest, BitmapPageRadiosStoreAndNotifyTheTexture) {
  map->GetBitmapInfo().flags |= kBitmapInfoHasAlpha;  // so that "Image alpha" is offered
  OpenAndShow();
  const std::vector<int> filters{IDC_FILTER_PYRAMIDAL, IDC_FILTER_SUMMED_AREA, IDC_FILTER_NONE};
  const std::vector<int> alphas{IDC_ALPHA_IMAGE, IDC_ALPHA_RGB_INTENSITY, IDC_ALPHA_NONE};
  const std::vector<int> monos{IDC_MONO_RGB_INTENSITY, IDC_MONO_ALPHA};
  // read fetches the setting the radio stands for; group lists the radios among which only the
  // clicked one may be marked.
  struct Case {
    int id;
    int value;
    std::function<int()> read;
    const std::vector<int>* group;
  };
  auto filter = [this] { return map->GetFilterMode(); };
  auto alpha = [this] { return map->GetAlphaSource(); };
  auto mono = [this] { return map->GetMonoOutput(0); };
  // The order matters: the alpha cases end with the image's alpha, which the sampler check at the
  // end expects. Within a group no radio is clicked twice running, so each click after the group's
  // first has a new value to store.
  const std::vector<Case> cases = {
      {IDC_FILTER_SUMMED_AREA, kFilterSummedArea, filter, &filters},
      {IDC_FILTER_NONE, kFilterNone, filter, &filters},
      {IDC_FILTER_PYRAMIDAL, kFilterPyramidal, filter, &filters},
      {IDC_ALPHA_RGB_INTENSITY, kAlphaSourceRgbIntensity, alpha, &alphas},
      {IDC_ALPHA_NONE, kAlphaSourceNone, alpha, &alphas},
      {IDC_ALPHA_IMAGE, kAlphaSourceImage, alpha, &alphas},
      {IDC_MONO_ALPHA, 1, mono, &monos},
      {IDC_MONO_RGB_INTENSITY, 0, mono, &monos}};
  // Raised by one per case, from 1 to 8, so a click that sends no notice or two fails at its own
  // case.
  int changes = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(ClickControl(bitmapPage, c.id)) << c.id;
    EXPECT_EQ(c.read(), c.value) << c.id;
    for (int id : *c.group) EXPECT_EQ(Checked(bitmapPage, id), id == c.id) << c.id << " " << id;
    EXPECT_EQ(TextureChanges(), ++changes) << c.id;
  }
  // Radio clicks tell the texture's dependents, not the material editor.
  EXPECT_EQ(MaterialChanges(), 0);
  // The alpha source reaches the colour sampler too.
  EXPECT_EQ(TextureProbe::ColorSampler(*map).AlphaSource(), kAlphaSourceImage);
}

// The settings are made before the page opens, with no click, so the marks can only come from the
// page reading the texture as it opens.
TEST_F(EditorTest, BitmapPageShowsTheTextureSettings) {
  map->GetBitmapInfo().flags |= kBitmapInfoHasAlpha;
  map->SetFilterMode(kFilterSummedArea);
  map->SetAlphaSource(kAlphaSourceRgbIntensity);
  map->SetMonoOutput(1);
  Open();
  EXPECT_TRUE(Checked(bitmapPage, IDC_FILTER_SUMMED_AREA));
  EXPECT_FALSE(Checked(bitmapPage, IDC_FILTER_PYRAMIDAL));
  EXPECT_TRUE(Checked(bitmapPage, IDC_ALPHA_RGB_INTENSITY));
  EXPECT_TRUE(Checked(bitmapPage, IDC_MONO_ALPHA));
  EXPECT_FALSE(Checked(bitmapPage, IDC_MONO_RGB_INTENSITY));
}

// The name goes before the device, which is shown only when the name is empty. Both kinds of slash
// end the folder part, and with neither name nor device the button stays blank.
TEST_F(EditorTest, MapNameShowsTheFilePartOfTheFileOrDevice) {
  struct Case {
    const char* name;
    const char* device;
    const char* shown;
  };
  for (Case c : {Case{"/footage/clip/take1.ifl", "", "take1.ifl"},
                 Case{"C:\\maps\\brick.tga", "", "brick.tga"},
                 Case{"", "/dev/capture/board0", "board0"},
                 Case{"plain.png", "ignored-device", "plain.png"}, Case{"", "", ""}}) {
    map->GetBitmapInfo().SetName(c.name);
    map->GetBitmapInfo().SetDevice(c.device);
    Open();
    EXPECT_EQ(ControlText(BitmapItem(IDC_BITMAP_NAME)), c.shown) << c.name << "|" << c.device;
    // Closed so that the next case opens a new page, which has to read the name just set.
    materialEditor.CloseEditor();
  }
}

// Opening changes the source in one case only: the image's alpha is chosen but the image has none,
// so it becomes none. RGB intensity and none stay, whatever the image has.
TEST_F(EditorTest, OpeningThePageAppliesTheAlphaRuleWithoutForcing) {
  struct Case {
    bool imageHasAlpha;
    int32_t before;
    int32_t after;
    bool imageAlphaEnabled;
  };
  for (Case c : {Case{false, kAlphaSourceImage, kAlphaSourceNone, false},
                 Case{false, kAlphaSourceRgbIntensity, kAlphaSourceRgbIntensity, false},
                 Case{false, kAlphaSourceNone, kAlphaSourceNone, false},
                 Case{true, kAlphaSourceImage, kAlphaSourceImage, true},
                 Case{true, kAlphaSourceRgbIntensity, kAlphaSourceRgbIntensity, true},
                 Case{true, kAlphaSourceNone, kAlphaSourceNone, true}}) {
    SCOPED_TRACE(::testing::Message() << "alpha " << c.imageHasAlpha << " source " << c.before);
    map->GetBitmapInfo().flags = c.imageHasAlpha ? kBitmapInfoHasAlpha : 0;
    map->SetAlphaSource(c.before);
    Open();
    EXPECT_EQ(map->GetAlphaSource(), c.after);
    EXPECT_EQ(IsControlEnabled(BitmapItem(IDC_ALPHA_IMAGE)), c.imageAlphaEnabled);
    // Finds the radio by adding the source's value to the first id, so the ids must run in the
    // order of the values.
    EXPECT_TRUE(Checked(bitmapPage, IDC_ALPHA_FIRST + c.after));
    // A disabled "Image alpha" cannot be chosen.
    EXPECT_EQ(ClickControl(bitmapPage, IDC_ALPHA_IMAGE), c.imageAlphaEnabled);
    materialEditor.CloseEditor();
  }
  // Three of the six cases have an alpha, and each takes one click, even where that source was
  // already chosen. The total also shows that setting the source and applying the rule on opening
  // send no notice.
  EXPECT_EQ(TextureChanges(), 3);  // from the clicks that "Image alpha" took
}

// When forced, the earlier choice does not count: an image with alpha gives the image's alpha, one
// without gives none. RGB intensity, which opening the page leaves alone, is replaced too.
TEST_F(EditorTest, AlphaControlsFollowTheRuleWhenForced) {
  map->GetBitmapInfo().flags = kBitmapInfoHasAlpha;
  OpenAndShow();
  struct Case {
    bool imageHasAlpha;
    int32_t before;
    int32_t after;
  };
  for (Case c : {Case{true, kAlphaSourceRgbIntensity, kAlphaSourceImage},
                 Case{true, kAlphaSourceNone, kAlphaSourceImage},
                 Case{false, kAlphaSourceRgbIntensity, kAlphaSourceNone},
                 Case{false, kAlphaSourceImage, kAlphaSourceNone}}) {
    map->GetBitmapInfo().flags = c.imageHasAlpha ? kBitmapInfoHasAlpha : 0;
    map->SetAlphaSource(c.before);
    // The page stays open through all the cases, so this call itself has to bring the marks and
    // the enabled state up to date.
    editor->UpdateAlphaControls(1);
    EXPECT_EQ(map->GetAlphaSource(), c.after) << c.imageHasAlpha << " " << c.before;
    EXPECT_EQ(IsControlEnabled(BitmapItem(IDC_ALPHA_IMAGE)), c.imageHasAlpha);
    EXPECT_TRUE(Checked(bitmapPage, IDC_ALPHA_FIRST + c.after));
  }
}

// Values no radio stands for must leave the groups unmarked, not fall back to a default. The ends
// of the int32 range also catch a radio id worked out from the value without a range check.
TEST_F(EditorTest, OutOfRangeSettingsCheckNoRadio) {
  map->SetFilterMode(INT32_MAX);
  map->GetBitmapInfo().flags = kBitmapInfoHasAlpha;
  map->SetAlphaSource(INT32_MAX);
  map->SetEndCondition(INT32_MIN);
  Open();
  for (int id : {IDC_FILTER_PYRAMIDAL, IDC_FILTER_SUMMED_AREA, IDC_FILTER_NONE, IDC_ALPHA_IMAGE,
                 IDC_ALPHA_RGB_INTENSITY, IDC_ALPHA_NONE}) {
    EXPECT_FALSE(Checked(bitmapPage, id)) << id;
  }
  // The end condition's radios are on the time page, which Open has to bring up along with the
  // bitmap page.
  for (int id : {IDC_END_LOOP, IDC_END_PING_PONG, IDC_END_HOLD}) {
    EXPECT_FALSE(Checked(timePage, id)) << id;
  }
}

}  // namespace
}  // namespace editor_test
