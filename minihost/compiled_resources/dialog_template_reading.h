// A dialog template as a compiled resource holds it (DLGTEMPLATE, or the extended
// DLGTEMPLATEEX that DIALOGEX compiles to), read into the host's DialogTemplate.
#pragma once

#include "minihost/compiled_resources/resource_blob.h"
#include "minihost/compiled_resources/resource_bytes.h"

namespace minihost {

// Reads the template that fills bytes (its resource's data); throws ResourceDataError when it
// is malformed or runs past its data. The id is left to the caller (the resource's name).
// Predefined control classes come back by name ("BUTTON", "EDIT", "STATIC", ...), the host's
// custom classes in the host's spelling whatever their case in the template, a control
// text given as a number as "#N", and the font bit of the style (DS_SETFONT) is dropped: the
// template keeps its font by name, as the host's own pages do.
DialogTemplate ReadDialogTemplate(ResourceBytes bytes);

}  // namespace minihost
