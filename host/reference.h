// The host's reference system: objects that refer to other objects (makers), objects that are
// referred to (targets), change messages sent from targets to the makers that depend on them,
// and cloning through a remap directory.
//
// The host keeps its own account of who refers to whom. SetReference on a maker only stores the
// pointer in the maker's fields; ReplaceReference changes the host's account as well and calls
// SetReference. A target that loses its last maker through ReplaceReference (with deleteOld)
// or through the destruction of its makers is deleted by the host.
#pragma once

#include <cstdint>

#include "cstr.h"
#include "export.h"
#include "types.h"

class ISave;
class ILoad;
class ReferenceTarget;
class RemapDir;

// The part of an object a message is about; pointer-sized, since some messages pass the address
// of a query record through it.
using PartSelector = uintptr_t;
constexpr PartSelector kAllParts = 0xFFF;

using ReferenceMessage = uint32_t;
constexpr ReferenceMessage kRefMsgChange = 80;           // a target changed
constexpr ReferenceMessage kRefMsgGetParamName = 251;    // query: the name of a parameter
constexpr ReferenceMessage kRefMsgGetParamDim = 252;     // query: the dimension of a parameter
constexpr ReferenceMessage kRefMsgDisplayChanged = 267;  // what the viewport shows is stale

using ReferenceAnswer = int;
constexpr ReferenceAnswer kRefFail = 0;
constexpr ReferenceAnswer kRefSucceed = 1;
// The message was answered here; it is not passed on to this maker's own dependents.
constexpr ReferenceAnswer kRefStop = 3;

// Commands the host sends through Animatable::HostCommand.
constexpr int kHostCommandReleaseBitmaps = 80;  // free every loaded bitmap

// The unit a parameter is shown in.
class HOST_API ParamDimension {
 public:
  virtual ~ParamDimension();
  virtual const char* DimensionName() const = 0;
  virtual float ToDisplay(float value) const = 0;
};

// Percentages: a stored 1.0 shows as 100.
HOST_API extern ParamDimension* stdPercentDim;

// The records of kRefMsgGetParamName and kRefMsgGetParamDim: the part argument holds the
// address of the record; the answering object fills in the first member when it knows index.
struct ParamNameQuery {
  CStr name;
  int32_t index;
};
struct ParamDimensionQuery {
  ParamDimension* dimension;
  int32_t index;
};

class HOST_API Animatable {
 public:
  Animatable();
  Animatable(const Animatable&) = delete;
  Animatable& operator=(const Animatable&) = delete;
  virtual ~Animatable();

  // Destroys the object and frees its memory. The default deletes it.
  virtual void DeleteThis();
  virtual Class_ID ClassID() = 0;
  virtual SuperClassId SuperClassID() = 0;
  virtual void GetClassDisplayName(CStr& name);

  // Sub-animatables: the parts of this object that the host lists and animates.
  virtual int SubAnimatableCount();
  virtual Animatable* SubAnimatable(int i);
  virtual CStr SubAnimName(int i);
  virtual int SubAnimatableToReference(int subNum);

  // A host command with one argument; answers 1 when handled, 0 otherwise.
  virtual int HostCommand(int command, uintptr_t argument);
};

class HOST_API ReferenceMaker : public Animatable {
 public:
  ReferenceMaker();
  // Drops every reference this maker holds in the host's account; targets left without
  // makers are deleted.
  ~ReferenceMaker() override;

  virtual int NumRefs();
  virtual ReferenceTarget* GetReference(int i);
  // Stores the pointer only; the host's account is kept by ReplaceReference.
  virtual void SetReference(int i, ReferenceTarget* target);

  // A target this maker depends on sent a message. changed is the target that sent it.
  virtual ReferenceAnswer OnReferenceChanged(Interval changeInterval, ReferenceTarget* changed,
                                     PartSelector& part, ReferenceMessage message);

  // Makes reference i point at target in the host's account and through SetReference.
  // With deleteOld, the old target is deleted when nothing else refers to it.
  ReferenceAnswer ReplaceReference(int i, ReferenceTarget* target, bool deleteOld = true);

  // Scene storage of the object's own data; the default stores nothing.
  virtual IOResult Save(ISave* isave);
  virtual IOResult Load(ILoad* iload);
};

class HOST_API ReferenceTarget : public ReferenceMaker {
 public:
  ReferenceTarget();
  ~ReferenceTarget() override;

  // Sends message to every maker that refers to this target. A maker that answers kRefSucceed
  // passes it on to its own dependents when propagate is set. classFilter limits the makers
  // reached by their super class id; kAllSuperClasses reaches all.
  ReferenceAnswer NotifyDependents(Interval changeInterval, PartSelector part, ReferenceMessage message,
                             SuperClassId classFilter = kAllSuperClasses, bool propagate = true,
                             ReferenceTarget* target = nullptr);

  // A copy of this object, its references cloned through remap. Null when not supported.
  virtual ReferenceTarget* Clone(RemapDir& remap);
};

// Keeps the clones made during one clone operation, so that a target referred to twice is
// cloned once.
class HOST_API RemapDir {
 public:
  virtual ~RemapDir();
  // The clone of target (made on first request); null for null.
  virtual ReferenceTarget* CloneTarget(ReferenceTarget* target) = 0;
};
