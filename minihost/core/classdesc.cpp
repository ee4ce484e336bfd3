// Defaults of the class-descriptor interface.
#include "host/classdesc.h"

ClassDescriptor::~ClassDescriptor() = default;
int ClassDescriptor::BeginInteractiveCreate(void*) { return 0; }
int ClassDescriptor::EndInteractiveCreate(void*) { return 0; }
// Answers 1, unlike the other int defaults, so a descriptor that overrides nothing can be created.
int ClassDescriptor::CanCreate(void*) { return 1; }
int ClassDescriptor::HasClassSettings() { return 0; }
void ClassDescriptor::BeginClassSettings(HWND) {}
void ClassDescriptor::EndClassSettings(HWND) {}
int ClassDescriptor::ActionTableCount() { return 0; }
// Null fits the default count of zero; overriding ActionTableCount calls for overriding this too.
void* ClassDescriptor::ActionTable(int) { return nullptr; }
int ClassDescriptor::NeedsSaving(int) { return 0; }
