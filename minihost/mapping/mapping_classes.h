// Class descriptors of the default coordinate generator and output stage, so that scene files
// can recreate them by class id.
#pragma once

#include "host/classdesc.h"

namespace minihost {

ClassDescriptor* DefaultUVGenClassDesc();
ClassDescriptor* DefaultTextureOutputClassDesc();

// Adds both to the host's class registry. The library does this when it loads; calling it
// again changes nothing.
void RegisterMappingClasses();

}  // namespace minihost
