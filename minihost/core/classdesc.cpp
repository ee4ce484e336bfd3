// Defaults of the class-descriptor interface.
#include "host/classdesc.h"

ClassDesc::~ClassDesc() = default;
int ClassDesc::BeginInteractiveCreate(void*) { return 0; }
int ClassDesc::EndInteractiveCreate(void*) { return 0; }
int ClassDesc::OkToCreate(void*) { return 1; }
int ClassDesc::HasClassParams() { return 0; }
void ClassDesc::EditClassParams(HWND) {}
void ClassDesc::EndEditClassParams(HWND) {}
int ClassDesc::NumActionTables() { return 0; }
void* ClassDesc::GetActionTable(int) { return nullptr; }
int ClassDesc::NeedsToSave(int) { return 0; }
