// The version resource (VS_VERSIONINFO) as a compiled resource holds it, read into the host's
// VersionInfo: the fixed part and the texts of its one StringFileInfo language block.
#pragma once

#include "minihost/compiled_resources/resource_blob.h"
#include "minihost/compiled_resources/resource_bytes.h"

namespace minihost {

// Reads the tree that fills bytes; throws ResourceDataError when it is malformed, runs past its
// data, or holds more than one language block of texts or a text twice. VarFileInfo (the
// translation list) is read over and not kept.
VersionInfo ReadVersionResource(ResourceBytes bytes);

}  // namespace minihost
