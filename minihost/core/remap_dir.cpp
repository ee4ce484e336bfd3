/*
 * Makes clones on demand and remembers them, with a set of targets in progress to stop endless
 * recursion.
 */
#include "minihost/core/remap_dir.h"

namespace minihost {

ReferenceTarget* CloneRemapDir::CloneTarget(ReferenceTarget* target) {
  if (target == nullptr) return nullptr;
  if (auto found = clones.find(target); found != clones.end()) return found->second;
  if (!cloning.insert(target).second) return nullptr;
  ReferenceTarget* clone = target->Clone(*this);
  cloning.erase(target);
  // A null result is not remembered, so a later request calls Clone again.
  if (clone != nullptr) clones.emplace(target, clone);
  return clone;
}

ReferenceTarget* CloneRemapDir::FindClone(ReferenceTarget* target) const {
  auto found = clones.find(target);
  return found == clones.end() ? nullptr : found->second;
}

}  // namespace minihost
