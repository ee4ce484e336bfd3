/*
 * Stores the roots in slots reached by index; reading outside them gives null and writing there
 * does nothing.
 */
#include "minihost/scene/scene_roots.h"

namespace minihost::scene {

void SceneRoots::Add(ReferenceTarget* target) {
  // The slot must exist first, because SetReference ignores an index that is not below Count().
  roots.push_back(nullptr);
  ReplaceReference(Count() - 1, target);
}

ReferenceTarget* SceneRoots::Root(int i) const {
  return i >= 0 && i < Count() ? roots[static_cast<size_t>(i)] : nullptr;
}

void SceneRoots::SetReference(int i, ReferenceTarget* target) {
  if (i >= 0 && i < Count()) roots[static_cast<size_t>(i)] = target;
}

}  // namespace minihost::scene
