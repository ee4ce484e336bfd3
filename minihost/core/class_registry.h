// The classes the host knows: every class descriptor of every loaded module, with copies of its
// texts made when it was registered.
#pragma once

#include <string>
#include <vector>

#include "host/classdesc.h"
#include "host/types.h"
#include "host/win32.h"

namespace minihost {

struct RegisteredClass {
  ClassDescriptor* descriptor = nullptr;
  HINSTANCE module = nullptr;  // the module that offered it
  std::string name;
  std::string category;
  Class_ID classId;
  SuperClassId superClassId = 0;
  bool isPublic = false;
};

// Asks descriptor for its identity and texts (copying each text before the next call, since a
// module may answer them from one shared buffer) and adds it. A class whose ids are already
// registered is refused: answers false and keeps the first.
bool RegisterClass(ClassDescriptor* descriptor, HINSTANCE module);
// Removes every class module offered.
void UnregisterModuleClasses(HINSTANCE module);

// The registered class with these ids; null when none. Valid until its module unloads.
const RegisteredClass* FindClass(Class_ID classId, SuperClassId superClassId);
// Every registered class, in registration order.
std::vector<RegisteredClass> RegisteredClasses();

// A new object of a registered class through its descriptor; null for an unknown class or a
// descriptor that made nothing.
Animatable* CreateInstance(Class_ID classId, SuperClassId superClassId, int loading = 0);

}  // namespace minihost
