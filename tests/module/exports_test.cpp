// The module's exports and its class descriptor, as the host meets them before any texture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/mtlbase.h"
#include "host/plugin.h"
#include "module/module.h"
#include "tests/support/linked_module.h"
#include "texture/Kestrum.h"

namespace {

// Calls the module's exported functions directly, then follows the descriptor they hand out as far
// as creating and deleting a texture. SetUp asks for the linked module before each test, so no
// test relies on an earlier one having done so.
class ExportsTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::LinkedKestrumModule(); }
};

TEST_F(ExportsTest, ClassDescOnlyForIndexZero) {
  EXPECT_EQ(LibClassDesc(0), VideoFieldMapClassDescriptor());
  EXPECT_NE(LibClassDesc(0), nullptr);
  // An index on either side of 0 answers null, the negative one included, so walking past the
  // count of 1 yields no descriptor.
  for (int i : {1, -1, 2, 1000}) EXPECT_EQ(LibClassDesc(i), nullptr) << "index " << i;
}

TEST_F(ExportsTest, DescriptionVersionAndCount) {
  EXPECT_STREQ(LibDescription(), " Vornak ");
  EXPECT_EQ(std::strlen(LibDescription()), 8u);
  EXPECT_EQ(LibVersion(), 0x07D00500u);
  // The same number in decimal: 0x07D0 is 2000 and 0x0500 is 1280, so 2000 * 65536 + 1280 =
  // 131073280.
  EXPECT_EQ(LibVersion(), 131073280u);
  EXPECT_EQ(LibNumberClasses(), 1);
}

TEST_F(ExportsTest, DescriptorEntries) {
  ClassDescriptor* desc = LibClassDesc(0);
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->IsOfferedToUsers(), 1);
  EXPECT_STREQ(desc->ClassName(), "Trelvane");
  EXPECT_EQ(desc->SuperClassID(), 0xC10u);
  EXPECT_EQ(desc->ClassID(), Class_ID(0x185E5729, 0x1E7550F8));
  EXPECT_EQ(desc->Category(), TEXMAP_CAT_2D);
  // The entries the descriptor leaves to the host's defaults.
  EXPECT_EQ(desc->BeginInteractiveCreate(nullptr), 0);
  EXPECT_EQ(desc->EndInteractiveCreate(nullptr), 0);
  EXPECT_EQ(desc->CanCreate(nullptr), 1);
  EXPECT_EQ(desc->HasClassSettings(), 0);
  EXPECT_EQ(desc->ActionTableCount(), 0);
  EXPECT_EQ(desc->ActionTable(0), nullptr);
  EXPECT_EQ(desc->NeedsSaving(0), 0);
}

TEST_F(ExportsTest, CreateMakesATextureNamedLikeTheDescriptor) {
  ClassDescriptor* desc = LibClassDesc(0);
  for (int loading : {0, 1}) {
    // The caller has to release what Create answers, so each pass ends with DeleteThis. The cast
    // proves the concrete type before the texture is used.
    Animatable* made = desc->Create(loading);
    auto* texture = dynamic_cast<VideoFieldMap*>(made);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->ClassID(), desc->ClassID());
    EXPECT_EQ(texture->SuperClassID(), desc->SuperClassID());
    const std::string descriptorName = desc->ClassName();
    CStr textureName;
    texture->GetClassDisplayName(textureName);
    EXPECT_EQ(descriptorName, textureName.data());
    made->DeleteThis();
  }
}

TEST_F(ExportsTest, ModuleConstants) {
  EXPECT_EQ(kVideoFieldMapClassId, Class_ID(0x185E5729, 0x1E7550F8));
  EXPECT_EQ(kNoImageColor, (RgbaColor{0.0f, 0.0f, 0.0f, 0.0f}));
}

}  // namespace
