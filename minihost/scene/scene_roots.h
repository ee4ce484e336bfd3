// The scene's hold on its root objects (the maps in the material slots): a maker that refers
// to each root. Destroying it drops those references, and the reference system deletes what is
// left without makers.
#pragma once

#include <vector>

#include "host/reference.h"
#include "host/types.h"

namespace minihost::scene {

constexpr Class_ID kSceneRootsClassId{0x4D485300, 0x00000001};
constexpr SuperClassId kSceneSuperClassId = 0x0001;

class SceneRoots final : public ReferenceMaker {
 public:
  Class_ID ClassID() override { return kSceneRootsClassId; }
  SuperClassId SuperClassID() override { return kSceneSuperClassId; }

  // Takes a reference to target as the next root.
  void Add(ReferenceTarget* target);
  int Count() const { return static_cast<int>(roots.size()); }
  // Root i; null outside the roots or when the root was deleted.
  ReferenceTarget* Root(int i) const;
  const std::vector<ReferenceTarget*>& All() const { return roots; }

  int NumRefs() override { return Count(); }
  ReferenceTarget* GetReference(int i) override { return Root(i); }
  void SetReference(int i, ReferenceTarget* target) override;

 private:
  std::vector<ReferenceTarget*> roots;
};

}  // namespace minihost::scene
