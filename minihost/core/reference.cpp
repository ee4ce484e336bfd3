// Animatable, ReferenceMaker and ReferenceTarget: their defaults, and the reference system's
// behaviour on top of the host's account (reference_account.h).
#include "host/reference.h"

#include <unordered_set>

#include "minihost/core/reference_account.h"

namespace {

using Reached = std::unordered_set<const Animatable*>;

struct Notice {
  Interval changeInterval;
  ReferenceMessage message;
  SuperClassId classFilter;
  bool propagate;
};

bool PassesFilter(ReferenceMaker* maker, SuperClassId classFilter) {
  return classFilter == kAllSuperClasses || maker->SuperClassID() == classFilter;
}

// Sends the notice to sender's dependents, and on through those that pass it on. Each maker is
// reached once per notification, which also ends reference cycles.
void NotifyFrom(ReferenceTarget* sender, ReferenceTarget* changed, PartSelector part,
                const Notice& notice, Reached& reached) {
  for (ReferenceMaker* maker : minihost::DependentsOf(sender)) {
    // An earlier dependent's answer may have deleted this one or dropped its reference.
    if (!minihost::IsLiveObject(maker) || !minihost::account::Refers(maker, sender)) continue;
    if (!PassesFilter(maker, notice.classFilter) || !reached.insert(maker).second) continue;
    PartSelector makerPart = part;
    ReferenceAnswer result = maker->OnReferenceChanged(notice.changeInterval, changed, makerPart,
                                               notice.message);
    if (result != kRefSucceed || !notice.propagate || !minihost::IsLiveObject(maker)) continue;
    if (auto* next = dynamic_cast<ReferenceTarget*>(maker)) {
      NotifyFrom(next, next, makerPart, notice, reached);
    }
  }
}

}  // namespace

// Animatable

Animatable::Animatable() { minihost::account::Register(this); }

Animatable::~Animatable() { minihost::account::Retire(this); }

void Animatable::DeleteThis() { delete this; }

void Animatable::GetClassDisplayName(CStr& name) { name = ""; }

int Animatable::SubAnimatableCount() { return 0; }

Animatable* Animatable::SubAnimatable(int) { return nullptr; }

CStr Animatable::SubAnimName(int) { return CStr(); }

int Animatable::SubAnimatableToReference(int) { return -1; }

int Animatable::HostCommand(int, uintptr_t) { return 0; }

// ReferenceMaker

ReferenceMaker::ReferenceMaker() = default;

ReferenceMaker::~ReferenceMaker() {
  minihost::account::Retire(this);
  for (ReferenceTarget* target : minihost::account::DetachReferences(this)) {
    if (target != this) minihost::DeleteIfUnreferenced(target);
  }
}

int ReferenceMaker::NumRefs() { return 0; }

ReferenceTarget* ReferenceMaker::GetReference(int) { return nullptr; }

void ReferenceMaker::SetReference(int, ReferenceTarget*) {}

ReferenceAnswer ReferenceMaker::OnReferenceChanged(Interval, ReferenceTarget*, PartSelector&, ReferenceMessage) {
  return kRefSucceed;
}

ReferenceAnswer ReferenceMaker::ReplaceReference(int i, ReferenceTarget* target, bool deleteOld) {
  if (i < 0) return kRefFail;
  ReferenceTarget* old = minihost::account::Assign(this, i, target);
  SetReference(i, target);
  if (deleteOld && old != nullptr && old != target && old != this) {
    minihost::DeleteIfUnreferenced(old);
  }
  return kRefSucceed;
}

IOResult ReferenceMaker::Save(ISave*) { return kIoOk; }

IOResult ReferenceMaker::Load(ILoad*) { return kIoOk; }

// ReferenceTarget

ReferenceTarget::ReferenceTarget() = default;

ReferenceTarget::~ReferenceTarget() {
  // Retired first, so that makers being told see it gone and nothing deletes it twice.
  minihost::account::Retire(this);
  for (const auto& slot : minihost::account::DetachDependents(this)) {
    if (minihost::IsLiveObject(slot.maker)) slot.maker->SetReference(slot.index, nullptr);
  }
}

ReferenceAnswer ReferenceTarget::NotifyDependents(Interval changeInterval, PartSelector part,
                                            ReferenceMessage message, SuperClassId classFilter,
                                            bool propagate, ReferenceTarget* target) {
  Reached reached{this};
  NotifyFrom(this, target != nullptr ? target : this, part,
             {changeInterval, message, classFilter, propagate}, reached);
  return kRefSucceed;
}

ReferenceTarget* ReferenceTarget::Clone(RemapDir&) { return nullptr; }
