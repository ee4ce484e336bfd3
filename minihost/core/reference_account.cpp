/*
 * Mirrors the object graph in two maps, maker to targets and target to makers, beside a set of
 * live objects. Assign updates both maps together and the two detach functions clear both, so each
 * non-null slot matches one dependents entry. One non-recursive mutex guards all three, and the
 * queries answer copies. Methods of the objects run only while the mutex is released, because they
 * may call back into these functions.
 */
#include "minihost/core/reference_account.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace minihost {
namespace {

struct Account {
  std::mutex mutex;
  std::unordered_set<const Animatable*> live;
  // maker -> target of each reference index (null for an empty index)
  std::unordered_map<const ReferenceMaker*, std::vector<ReferenceTarget*>> references;
  // target -> one entry per reference to it, in the order they were made
  std::unordered_map<const ReferenceTarget*, std::vector<ReferenceMaker*>> dependents;
};

// Never destroyed: objects of static lifetime may still be destroyed after it would be.
Account& TheAccount() {
  static Account* account = new Account;
  return *account;
}

// The caller must hold the mutex. Drops a single entry, so a maker with two references keeps the
// other. An emptied list is erased, because DeleteIfUnreferenced takes the mere presence of a key
// as being referenced.
void RemoveOneDependent(Account& a, const ReferenceTarget* target, const ReferenceMaker* maker) {
  auto found = a.dependents.find(target);
  if (found == a.dependents.end()) return;
  auto& makers = found->second;
  auto it = std::find(makers.begin(), makers.end(), maker);
  if (it != makers.end()) makers.erase(it);
  if (makers.empty()) a.dependents.erase(found);
}

}  // namespace

bool IsLiveObject(const Animatable* object) {
  Account& a = TheAccount();
  std::lock_guard lock(a.mutex);
  // The pointer is only looked up, not dereferenced, so it may point at an object already
  // destroyed.
  return object != nullptr && a.live.count(object) != 0;
}

size_t LiveObjectCount() {
  Account& a = TheAccount();
  std::lock_guard lock(a.mutex);
  return a.live.size();
}

std::vector<ReferenceMaker*> DependentsOf(const ReferenceTarget* target) {
  Account& a = TheAccount();
  std::lock_guard lock(a.mutex);
  std::vector<ReferenceMaker*> unique;
  auto found = a.dependents.find(target);
  if (found == a.dependents.end()) return unique;
  for (ReferenceMaker* maker : found->second) {
    if (std::find(unique.begin(), unique.end(), maker) == unique.end()) unique.push_back(maker);
  }
  return unique;
}

int ReferenceCountOf(const ReferenceTarget* target) {
  Account& a = TheAccount();
  std::lock_guard lock(a.mutex);
  auto found = a.dependents.find(target);
  return found == a.dependents.end() ? 0 : static_cast<int>(found->second.size());
}

std::vector<ReferenceTarget*> ReferencesOf(const ReferenceMaker* maker) {
  Account& a = TheAccount();
  std::lock_guard lock(a.mutex);
  auto found = a.references.find(maker);
  return found == a.references.end() ? std::vector<ReferenceTarget*>{} : found->second;
}

void RebuildAccountFrom(ReferenceMaker* maker) {
  if (!IsLiveObject(maker)) return;
  // The old entries go first, so indexes beyond the new NumRefs do not linger; the answered
  // targets are ignored, which is why none is deleted.
  account::DetachReferences(maker);
  int count = maker->NumRefs();
  for (int i = 0; i < count; ++i) {
    ReferenceTarget* target = maker->GetReference(i);
    if (target != nullptr) account::Assign(maker, i, target);
  }
}

bool DeleteIfUnreferenced(ReferenceTarget* target) {
  {
    Account& a = TheAccount();
    std::lock_guard lock(a.mutex);
    if (target == nullptr || a.live.count(target) == 0 || a.dependents.count(target) != 0) {
      return false;
    }
  }
  // Runs after the lock's scope has closed: the destructors call Retire and the detach functions,
  // which lock the same mutex and would deadlock.
  target->DeleteThis();
  return true;
}

namespace account {

void Register(const Animatable* object) {
  Account& a = TheAccount();
  std::lock_guard lock(a.mutex);
  a.live.insert(object);
}

void Retire(const Animatable* object) {
  Account& a = TheAccount();
  std::lock_guard lock(a.mutex);
  a.live.erase(object);
}

ReferenceTarget* Assign(ReferenceMaker* maker, int index, ReferenceTarget* target) {
  Account& a = TheAccount();
  std::lock_guard lock(a.mutex);
  auto& slots = a.references[maker];
  // The index must not be negative. Index 2 on a new maker grows the list to three slots, with 0
  // and 1 null.
  if (slots.size() <= static_cast<size_t>(index)) slots.resize(static_cast<size_t>(index) + 1);
  ReferenceTarget* old = slots[static_cast<size_t>(index)];
  slots[static_cast<size_t>(index)] = target;
  // Removing before adding keeps the count right when old and target are the same, though the
  // maker's entry then moves to the end.
  if (old != nullptr) RemoveOneDependent(a, old, maker);
  if (target != nullptr) a.dependents[target].push_back(maker);
  return old;
}

std::vector<ReferenceTarget*> DetachReferences(ReferenceMaker* maker) {
  Account& a = TheAccount();
  std::lock_guard lock(a.mutex);
  std::vector<ReferenceTarget*> targets;
  auto found = a.references.find(maker);
  if (found == a.references.end()) return targets;
  for (ReferenceTarget* target : found->second) {
    if (target == nullptr) continue;
    // Runs for every slot, before duplicates are dropped: slots A, null, A, B remove two entries
    // for A and one for B, but answer A, B.
    RemoveOneDependent(a, target, maker);
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) {
      targets.push_back(target);
    }
  }
  a.references.erase(found);
  return targets;
}

std::vector<Slot> DetachDependents(ReferenceTarget* target) {
  Account& a = TheAccount();
  std::lock_guard lock(a.mutex);
  std::vector<Slot> slots;
  auto found = a.dependents.find(target);
  if (found == a.dependents.end()) return slots;
  std::unordered_set<const ReferenceMaker*> seen;
  for (ReferenceMaker* maker : found->second) {
    // A maker holding target at indexes 0 and 2 is listed twice; its first entry already yields
    // both slots.
    if (!seen.insert(maker).second) continue;
    auto& makerSlots = a.references[maker];
    for (size_t i = 0; i < makerSlots.size(); ++i) {
      if (makerSlots[i] == target) {
        makerSlots[i] = nullptr;
        slots.push_back({maker, static_cast<int>(i)});
      }
    }
  }
  a.dependents.erase(found);
  return slots;
}

bool Refers(const ReferenceMaker* maker, const ReferenceTarget* target) {
  Account& a = TheAccount();
  std::lock_guard lock(a.mutex);
  auto found = a.references.find(maker);
  return found != a.references.end() &&
         std::find(found->second.begin(), found->second.end(), target) != found->second.end();
}

}  // namespace account
}  // namespace minihost
