// The edit command's control names, made from the resource header when the program is built.
#include "minihost/app/edit/control_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(ControlNames, AreTheHeadersSymbolsInLowerCaseWithHyphens) {
  struct Case {
    std::string name;
    std::optional<int> id;
  };
  for (const Case& c : std::vector<Case>{
           {"field-odd", 1130},
           {"field-even", 1129},
           {"start-frame-spin", 1123},
           {"playback-rate-edit", 1025},
           {"bitmap-name", 1033},
           {"alpha-rgb-intensity", 1045},
           // The range markers share the ids of controls named before them.
           {"alpha-first", std::nullopt},
           {"alpha-last", std::nullopt},
           {"static", std::nullopt},
           {"field_odd", std::nullopt},
           {"FIELD-ODD", std::nullopt},
           {"idc-field-odd", std::nullopt},
       }) {
    EXPECT_EQ(minihost::app::ControlIdOfName(c.name), c.id) << c.name;
  }
  EXPECT_EQ(minihost::app::ControlNameOfId(1043), "alpha-image");
  EXPECT_EQ(minihost::app::ControlNameOfId(4242), std::nullopt);
}

TEST(ControlNames, NameEachIdOnce) {
  std::set<int> ids;
  std::set<std::string_view> names;
  for (const minihost::app::ControlName& control : minihost::app::ControlNames()) {
    EXPECT_TRUE(ids.insert(control.id).second) << control.id;
    EXPECT_TRUE(names.insert(control.name).second) << control.name;
  }
  // Both pages' controls: ten on the bitmap page, nine on the time page.
  EXPECT_EQ(ids.size(), 19u);
}

}  // namespace
