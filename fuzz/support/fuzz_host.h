// The host as the fuzz targets run it: the plug-in module linked into the program and attached
// as the host attaches a loaded one, its classes and the host's own mapping classes registered,
// and nothing shown to a user (the bitmap manager silent, message boxes only recorded).
#pragma once

#include "texture/Kestrum.h"

namespace fuzzing {

// Sets everything up once; later calls do nothing.
void PrepareFuzzHost();

// Forgets what the host records about earlier inputs (message boxes, undo entries), so that a
// long run does not grow those records, and restores the default frame rate.
void ForgetEarlierInputs();

// A new field texture made through the module's class descriptor, held by the caller; delete
// it with DeleteThis.
VideoFieldMap* NewFieldMap();

}  // namespace fuzzing
