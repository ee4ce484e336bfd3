// The host's remap directory: clones each target once during one clone operation, so a target
// referred to from two places gets one clone that both copies share.
#pragma once

#include <unordered_map>
#include <unordered_set>

#include "host/reference.h"

namespace minihost {

class CloneRemapDir final : public RemapDir {
 public:
  // The clone of target, made through its Clone on first request. Null for null, for a target
  // that cannot be cloned, and for a target asked for again while its own clone is being made
  // (a reference cycle: its clone does not exist yet).
  ReferenceTarget* CloneTarget(ReferenceTarget* target) override;

  // The clone made for target so far; null when none.
  ReferenceTarget* FindClone(ReferenceTarget* target) const;
  size_t CloneCount() const { return clones.size(); }

 private:
  std::unordered_map<ReferenceTarget*, ReferenceTarget*> clones;
  std::unordered_set<ReferenceTarget*> cloning;
};

}  // namespace minihost
