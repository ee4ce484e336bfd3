// Textures that a test, benchmark or fuzz target owns: made through the linked module's class
// descriptor as the host makes one, deleted with DeleteThis as the host deletes one.
#pragma once

#include <memory>

#include "host/reference.h"
#include "module/module.h"
#include "tests/support/linked_module.h"
#include "texture/Kestrum.h"

namespace testing_support {

struct DeleteAnimatable {
  void operator()(Animatable* object) const {
    if (object != nullptr) object->DeleteThis();
  }
};
template <typename T>
using AnimatablePtr = std::unique_ptr<T, DeleteAnimatable>;
using TexturePtr = AnimatablePtr<VideoFieldMap>;

// How the descriptor is asked: for a new texture with its defaults, or for one that a scene
// load fills.
enum class Creation { kNew, kForLoading };

// A texture of the linked module (attached first); null when the descriptor makes none.
inline TexturePtr NewLinkedTexture(Creation creation = Creation::kNew) {
  LinkedKestrumModule();
  AnimatablePtr<Animatable> made(
      VideoFieldMapClassDescriptor()->Create(creation == Creation::kForLoading ? 1 : 0));
  auto* texture = dynamic_cast<VideoFieldMap*>(made.get());
  if (texture == nullptr) return nullptr;
  made.release();
  return TexturePtr(texture);
}

}  // namespace testing_support
