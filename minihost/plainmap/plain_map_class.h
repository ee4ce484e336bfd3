// The class descriptor of the host's plain bitmap map (texture maps, category "2D maps").
#pragma once

#include "host/classdesc.h"

namespace minihost {

ClassDescriptor* PlainBitmapMapClassDesc();

// Adds it to the host's class registry. The library does this when it loads; calling it again
// changes nothing.
void RegisterPlainMapClass();

}  // namespace minihost
