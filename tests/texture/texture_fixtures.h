// What the texture tests share: textures made through the module's descriptor and owned by the
// test, a dependent that records the messages it receives, and an editor link that records what
// the texture tells its open editor.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/editor.h"
#include "host/plugin.h"
#include "host/reference.h"
#include "minihost/ui/material_editor.h"
#include "module/module.h"
#include "tests/support/linked_module.h"
#include "tests/support/texture_ptr.h"
#include "texture/Kestrum.h"
#include "texture/editor_link.h"

namespace texture_tests {

using testing_support::TexturePtr;

// A new texture with its defaults, made as the host makes one.
inline TexturePtr NewTexture() {
  TexturePtr texture = testing_support::NewLinkedTexture();
  EXPECT_NE(texture, nullptr);
  return texture;
}

// One message as a dependent received it.
struct ReceivedMessage {
  Interval changeInterval;
  ReferenceTarget* changed = nullptr;
  PartSelector part = 0;
  ReferenceMessage message = 0;
};

// A maker that refers to one target and records every message it receives. Its super class id
// belongs to no class the host knows, so only a class filter that lets every class through
// reaches it. It answers kRefSucceed, so a propagating message goes on to its own dependents.
class RecordingDependent final : public ReferenceTarget {
 public:
  static constexpr SuperClassId kSuperClassId = 0x7A11;

  explicit RecordingDependent(ReferenceTarget* watched) { ReplaceReference(0, watched, false); }
  // Lets go of the target without deleting it: the test owns it.
  ~RecordingDependent() override { ReplaceReference(0, nullptr, false); }

  Class_ID ClassID() override { return Class_ID(0x7A110001, 0x7A110002); }
  SuperClassId SuperClassID() override { return kSuperClassId; }
  int NumRefs() override { return 1; }
  ReferenceTarget* GetReference(int i) override { return i == 0 ? target : nullptr; }
  void SetReference(int i, ReferenceTarget* t) override {
    if (i == 0) target = t;
  }
  ReferenceAnswer OnReferenceChanged(Interval changeInterval, ReferenceTarget* changed, PartSelector& part,
                             ReferenceMessage message) override {
    received.push_back({changeInterval, changed, part, message});
    return kRefSucceed;
  }

  std::vector<ReceivedMessage> received;

 private:
  ReferenceTarget* target = nullptr;
};

// The texture's view of an open editor, recording each call; material changes go to the
// host's own material editor, which counts them.
class RecordingEditorLink final : public VideoFieldMapEditorLink {
 public:
  void UpdateAlphaControls(int force) override { alphaUpdates.push_back(force); }
  void InvalidateControls() override { ++invalidated; }
  void RefreshControls() override { ++refreshed; }
  MaterialEditorInterface* MaterialEditor() override { return &materialEditor; }
  ParamEditor* AsParamEditor() override { return nullptr; }

  std::vector<int> alphaUpdates;
  int invalidated = 0;
  int refreshed = 0;
  minihost::ui::MaterialEditor materialEditor;
};

}  // namespace texture_tests
