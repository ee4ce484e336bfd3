// The --pulldown option of a map's footage: the value it takes, and the choice set for the
// footage the map shows, with the one line that says what auto found.
#pragma once

#include <string>

#include "minihost/analysis/footage_pulldown.h"
#include "minihost/app/value_kinds.h"

namespace minihost::app {

// auto|none|3:2|2:3:3:2, a cadence optionally followed by :PHASE (0 to 4).
ValueKind<analysis::PulldownChoice> PulldownValue();

// 3:2|2:3:3:2, optionally followed by :PHASE (0 to 4): the cadence of --pulldown-out.
ValueKind<analysis::PulldownChoice> PulldownOutValue();

// Resolves the choice registered for the footage image (a choice given on the command line or
// stored in a scene) and prints what it removes as one line on standard output. Answers
// false with *error when the footage cannot be read.
bool AnnounceFootagePulldown(const std::string& image, std::string* error);

}  // namespace minihost::app
