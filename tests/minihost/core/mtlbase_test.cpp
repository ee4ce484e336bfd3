/*
 * Checks what MtlBase and Texmap give a map that overrides only a handful of methods. The defaults
 * tested here report success or do nothing, and assigning the base part copies the name and
 * identifier.
 */
#include <gtest/gtest.h>

#include "host/mtlbase.h"

namespace {

class PlainMap : public Texmap {
 public:
  Class_ID ClassID() override { return {1, 1}; }
  SuperClassId SuperClassID() override { return kTexmapSuperClassId; }
  RgbaColor EvaluateColor(ShadingContext&) override { return {}; }
  float EvaluateMono(ShadingContext&) override { return 0; }
  Vector3 EvaluateNormalPerturbation(ShadingContext&) override { return {}; }
};

TEST(MtlBase, AssignmentCopiesTheBaseDataOnly) {
  PlainMap source, copy;
  source.SetName("Map #3");
  source.SetIdentifier(42);
  // The cast selects MtlBase's own assignment, so the copy involves just the base part of the two
  // maps.
  static_cast<MtlBase&>(copy) = source;
  EXPECT_STREQ(copy.GetName().data(), "Map #3");
  EXPECT_EQ(copy.Identifier(), 42u);
  source.SetName(nullptr);
  EXPECT_TRUE(source.GetName().IsEmpty());
  EXPECT_STREQ(copy.GetName().data(), "Map #3");
}

TEST(MtlBase, DefaultsOfAMapThatOverridesNothing) {
  PlainMap map;
  map.SetName("plain");
  EXPECT_STREQ(map.GetFullName().data(), "plain");
  EXPECT_EQ(map.Requirements(0), 0u);
  Interval valid(5, 9);
  // Update may narrow the interval it is handed; the default leaves it at 5 to 9.
  map.Update(0, valid);
  EXPECT_EQ(valid, Interval(5, 9)) << "nothing of its own narrows the interval";
  EXPECT_EQ(map.Validity(0), Interval::Forever());
  EXPECT_EQ(map.CreateEditor(nullptr, nullptr), nullptr);
  EXPECT_EQ(map.RenderBegin(0, 0), 1);
  EXPECT_EQ(map.RenderEnd(0), 1);
  AffineTransform m;
  m.m[3][0] = 2;
  // The default leaves the matrix entry set above alone.
  map.CoordinateTransform(m);
  EXPECT_EQ(m.m[3][0], 2);
  EXPECT_EQ(map.LoadMapFiles(0), 1);
  EXPECT_EQ(map.SupportsViewportDisplay(), 0);
}

TEST(MtlBase, TheCategoryOf2DMaps) { EXPECT_STREQ(TEXMAP_CAT_2D, "2D maps"); }

}  // namespace
