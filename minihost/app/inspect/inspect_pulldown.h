// The pulldown lines of minihost inspect: the cadence of each segment of the footage, as
// detection finds it from every frame, and the evidence it found it from.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/frame_sequence.h"

namespace minihost::app {

// The lines as key and value, in order: "pulldown" (the segments, or none), and where a cadence
// is found the film frames and the field order its repeats follow; then the windows looked at,
// those with evidence and those that agree. A frame that cannot be read is the answer's failure.
bmm::BmmError PulldownLines(bmm::FrameSequence& sequence,
                            std::vector<std::pair<std::string, std::string>>* lines);

}  // namespace minihost::app
