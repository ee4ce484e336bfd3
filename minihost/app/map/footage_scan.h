// The scan that a study of a map's footage showed, handed to the bitmap manager before the
// render loads the footage: a movie whose frames say progressive or nothing while its pixels
// show two woven fields is then converted field by field, each field's chroma from its own rows.
#pragma once

#include <string>

#include "minihost/app/map/footage_field_order.h"

namespace minihost::app {

// Tells the bitmap manager what the command's study of image showed (the one its warning or
// its --field-order auto made; studies answers it without reading again): interlaced for a
// decided even or odd order, progressive for decided progressive frames; nothing for footage
// the study could not decide or read.
void ShareStudiedScan(FootageStudies& studies, const std::string& image);

// The same from a study made before, by this process or another run on the same footage (a
// farm task's submission studies it once and the task studies nothing): nothing when none is
// kept.
void ShareKeptScan(FootageStudies& studies, const std::string& image);

}  // namespace minihost::app
