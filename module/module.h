// Module-wide state and services: the instance handle, the class identity, the no-image colour
// and the lookup of texts in the module's string table.
#pragma once

#include "host/classdesc.h"
#include "host/types.h"
#include "host/win32.h"

// The class id of VideoFieldMap, reported by the descriptor, the texture and the editor.
extern const Class_ID kVideoFieldMapClassId;

// The colour lookups answer when no bitmap is loaded: transparent black.
extern const RgbaColor kNoImageColor;

// The module's instance handle, as the last call of the DLL entry function passed it; null
// before the first call.
HINSTANCE ModuleInstance();

// 1 once the DLL entry function has initialised the custom and common controls, 0 before.
int ModuleControlsInitialised();

// The text of a row of the module's string table, in one buffer shared by every caller: copy it
// before the next call. Null when the instance handle is not set or the row is missing or empty.
const char* LoadResourceText(int row);

// The one class descriptor of the module.
ClassDescriptor* VideoFieldMapClassDescriptor();
