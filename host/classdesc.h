// The class descriptor through which the host learns about and creates a plug-in class.
#pragma once

#include <cstdint>

#include "export.h"
#include "reference.h"
#include "types.h"
#include "win32.h"

// One per plug-in class; lives as long as its module. Entries with defaults keep them unless a
// class has a reason not to.
class HOST_API ClassDescriptor {
 public:
  virtual ~ClassDescriptor();
  virtual int IsOfferedToUsers() = 0;                      // offered to users
  // A new instance with its defaults; the caller owns it. Null when memory runs out.
  // loading is non-zero when the object is made to be loaded from a scene.
  virtual Animatable* Create(int loading) = 0;
  virtual int BeginInteractiveCreate(void* context);   // default 0
  virtual int EndInteractiveCreate(void* context);     // default 0
  // The class name; the text may live in a buffer the module reuses, so copy it.
  virtual const char* ClassName() = 0;
  virtual SuperClassId SuperClassID() = 0;
  virtual Class_ID ClassID() = 0;
  virtual const char* Category() = 0;
  virtual int CanCreate(void* context);               // default 1
  virtual int HasClassSettings();                        // default 0
  virtual void BeginClassSettings(HWND window);           // default nothing
  virtual void EndClassSettings(HWND window);        // default nothing
  virtual int ActionTableCount();                       // default 0
  virtual void* ActionTable(int i);                 // default null
  virtual int NeedsSaving(int reserved);               // default 0
};
