// Small objects of the reference system for the core tests: makers and targets with a fixed
// number of references that record what the host tells them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/reference.h"

namespace core_test {

struct ReceivedMessage {
  Interval changeInterval;
  ReferenceTarget* changed = nullptr;
  PartSelector part = 0;
  ReferenceMessage message = 0;
};

struct SetReferenceCall {
  int index = 0;
  ReferenceTarget* target = nullptr;
};

// The names of the nodes destroyed, in order; the tests clear it.
inline std::vector<std::string>& DestroyedNodes() {
  static std::vector<std::string> names;
  return names;
}

// Behaviour shared by makers and targets: references held in fields, messages recorded.
template <typename Base>
class Recording : public Base {
 public:
  explicit Recording(std::string nodeName, int refCount = 2,
                     SuperClassId superClass = kTexmapSuperClassId)
      : name(std::move(nodeName)), refs(static_cast<size_t>(refCount), nullptr),
        superClassId(superClass) {}
  ~Recording() override { DestroyedNodes().push_back(name); }

  Class_ID ClassID() override { return {0x1234, 0x5678}; }
  SuperClassId SuperClassID() override { return superClassId; }
  int NumRefs() override { return static_cast<int>(refs.size()); }
  ReferenceTarget* GetReference(int i) override {
    return i >= 0 && i < NumRefs() ? refs[static_cast<size_t>(i)] : nullptr;
  }
  void SetReference(int i, ReferenceTarget* target) override {
    setCalls.push_back({i, target});
    if (i >= 0 && i < NumRefs()) refs[static_cast<size_t>(i)] = target;
  }
  ReferenceAnswer OnReferenceChanged(Interval changeInterval, ReferenceTarget* changed, PartSelector& part,
                             ReferenceMessage message) override {
    received.push_back({changeInterval, changed, part, message});
    part = partAnswer == 0 ? part : partAnswer;
    return answer;
  }

  std::string name;
  std::vector<ReferenceTarget*> refs;
  SuperClassId superClassId;
  std::vector<ReceivedMessage> received;
  std::vector<SetReferenceCall> setCalls;
  ReferenceAnswer answer = kRefSucceed;
  PartSelector partAnswer = 0;  // non-zero: the part the node narrows a message to
};

// A maker that nothing can refer to (a scene root, a material slot).
using MakerNode = Recording<ReferenceMaker>;

// A target that can itself refer to others, and clones itself through the remap directory.
class TargetNode : public Recording<ReferenceTarget> {
 public:
  using Recording::Recording;
  // A copy named name + "'" whose references are the remap directory's clones of this one's.
  ReferenceTarget* Clone(RemapDir& remap) override {
    ++cloneCalls;
    if (!cloneable) return nullptr;
    auto* copy = new TargetNode(name + "'", NumRefs(), superClassId);
    for (int i = 0; i < NumRefs(); ++i) copy->ReplaceReference(i, remap.CloneTarget(GetReference(i)));
    return copy;
  }
  bool cloneable = true;
  int cloneCalls = 0;
};

}  // namespace core_test
