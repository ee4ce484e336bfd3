// The --pulldown option of a map's footage: the value it takes, and the choice set for the
// footage the map shows, with the one line that says what auto found.
#pragma once

#include <string>

#include "minihost/analysis/footage_pulldown.h"
#include "minihost/app/arguments/value_kinds.h"
#include "minihost/core/frame_rate.h"

namespace minihost::app {

// auto|none|3:2|2:3:3:2, a cadence optionally followed by :PHASE (0 to 4).
ValueKind<analysis::PulldownChoice> PulldownValue();

// 3:2|2:3:3:2, optionally followed by :PHASE (0 to 4): the cadence of --pulldown-out.
ValueKind<analysis::PulldownChoice> PulldownOutValue();

// The rate of the film frames that the choice registered for image shows, when it removes
// pulldown from footage of that rate (five video frames hold four film frames: 30000/1001 gives
// 24000/1001); the rate itself otherwise. Resolves the choice (reading the footage for auto).
FrameRate RateWithPulldownRemoved(const std::string& image, const FrameRate& rate);

// Resolves the choice registered for the footage image (a choice given on the command line or
// stored in a scene) and prints what it removes as one line on standard output. Answers
// false with *error when the footage cannot be read.
bool AnnounceFootagePulldown(const std::string& image, std::string* error);

}  // namespace minihost::app
