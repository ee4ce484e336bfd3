// CreateEditor: the texture's editor in the host's material editor.
#include <gtest/gtest.h>

#include "minihost/ui/material_editor.h"
#include "tests/support/texture_probe.h"
#include "tests/texture/texture_fixtures.h"

namespace texture_tests {
namespace {

TEST(CreateEditorTest, OpensTheEditorAndRemembersIt) {
  TexturePtr texture = NewTexture();
  minihost::ui::MaterialEditor materialEditor;
  ParamEditor* editor = materialEditor.OpenEditor(texture.get());
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(TextureProbe::OpenEditor(*texture), nullptr);
  EXPECT_EQ(TextureProbe::OpenEditor(*texture)->AsParamEditor(), editor);
  EXPECT_EQ(TextureProbe::OpenEditor(*texture)->MaterialEditor(), &materialEditor);
  EXPECT_EQ(editor->AttachedObject(), texture.get());
  // Its pages are there, between those of the generator and the output stage.
  EXPECT_NE(materialEditor.FindPage("Bitmap Parameters"), nullptr);
  EXPECT_NE(materialEditor.FindPage("Time and fieldorder"), nullptr);

  // A reset reports the material change to the material editor the editor works in.
  const int changedBefore = materialEditor.MaterialChangedCount();
  texture->Reset();
  EXPECT_EQ(materialEditor.MaterialChangedCount(), changedBefore + 1);

  materialEditor.CloseEditor();
  EXPECT_EQ(TextureProbe::OpenEditor(*texture), nullptr);
}

TEST(CreateEditorTest, NoEditorWithoutAMaterialEditor) {
  TexturePtr texture = NewTexture();
  EXPECT_EQ(texture->CreateEditor(nullptr, nullptr), nullptr);
  EXPECT_EQ(TextureProbe::OpenEditor(*texture), nullptr);
}

}  // namespace
}  // namespace texture_tests
