// The host's own account of who refers to whom, kept apart from the objects' fields.
// ReplaceReference and the destructors of makers and targets keep it; the scene loader and the
// tests read it and rebuild it after a load. The host calls these from one thread at a time.
#pragma once

#include <cstddef>
#include <vector>

#include "host/reference.h"

namespace minihost {

// True from an object's construction until its destruction begins.
bool IsLiveObject(const Animatable* object);
// The number of live objects of the reference system (every Animatable).
size_t LiveObjectCount();

// The makers that refer to target, each once, in the order of their first reference.
std::vector<ReferenceMaker*> DependentsOf(const ReferenceTarget* target);
// The number of references to target (a maker referring twice counts twice).
int ReferenceCountOf(const ReferenceTarget* target);
// The targets maker refers to in the account, by reference index; null for an empty index.
std::vector<ReferenceTarget*> ReferencesOf(const ReferenceMaker* maker);

// Replaces maker's part of the account by what maker answers now through NumRefs and
// GetReference (after SetReference stored pointers directly, as a scene load does). Deletes
// nothing.
void RebuildAccountFrom(ReferenceMaker* maker);

// Deletes target (DeleteThis) when it is live and nothing refers to it; answers whether it did.
bool DeleteIfUnreferenced(ReferenceTarget* target);

// The account operations the reference system's classes use.
namespace account {
void Register(const Animatable* object);
// The object's destruction began: it is no longer live.
void Retire(const Animatable* object);
// Points reference index of maker at target; answers the target it pointed at before.
ReferenceTarget* Assign(ReferenceMaker* maker, int index, ReferenceTarget* target);
// Removes maker's references from the account; answers the targets it referred to, once each.
std::vector<ReferenceTarget*> DetachReferences(ReferenceMaker* maker);
struct Slot {
  ReferenceMaker* maker;
  int index;
};
// Removes every reference to target from the account; answers the slots that held it.
std::vector<Slot> DetachDependents(ReferenceTarget* target);
bool Refers(const ReferenceMaker* maker, const ReferenceTarget* target);
}  // namespace account

}  // namespace minihost
