// The class descriptor through which the host learns about and creates a plug-in class.
#pragma once

#include <cstdint>

#include "export.h"
#include "reference.h"
#include "types.h"
#include "win32.h"

// One per plug-in class; lives as long as its module. Entries with defaults keep them unless a
// class has a reason not to.
class HOST_API ClassDesc {
 public:
  virtual ~ClassDesc();
  virtual int IsPublic() = 0;                      // offered to users
  // A new instance with its defaults; the caller owns it. Null when memory runs out.
  // loading is non-zero when the object is made to be loaded from a scene.
  virtual Animatable* Create(int loading) = 0;
  virtual int BeginInteractiveCreate(void* context);   // default 0
  virtual int EndInteractiveCreate(void* context);     // default 0
  // The class name; the text may live in a buffer the module reuses, so copy it.
  virtual const char* ClassName() = 0;
  virtual SClass_ID SuperClassID() = 0;
  virtual Class_ID ClassID() = 0;
  virtual const char* Category() = 0;
  virtual int OkToCreate(void* context);               // default 1
  virtual int HasClassParams();                        // default 0
  virtual void EditClassParams(HWND window);           // default nothing
  virtual void EndEditClassParams(HWND window);        // default nothing
  virtual int NumActionTables();                       // default 0
  virtual void* GetActionTable(int i);                 // default null
  virtual int NeedsToSave(int reserved);               // default 0
};
