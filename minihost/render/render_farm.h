// What a render farm's tasks check of the output files: a file under a frame's name is
// complete when its image reads whole (outputs are renamed into place only after a finished
// write), the range's files can be listed, and the whole range checked present and readable.
// The options that ask for these are minihost/app/arguments/farm_options.h.
#pragma once

#include <string>

#include "minihost/render/frame_pattern.h"
#include "minihost/render/frame_range.h"

namespace minihost {

// Whether file is a complete output frame: a regular file whose image reads whole, the check
// CheckFramesComplete makes.
bool FrameFileComplete(const std::string& file);

// Prints the output file of every frame of range, one a line.
void ListFrameFiles(const FramePattern& pattern, const FrameRange& range);

// Reads every frame file of range whole; prints one line for each missing or unreadable one
// and one summary line. Answers whether every frame is there.
bool CheckFramesComplete(const FramePattern& pattern, const FrameRange& range);

}  // namespace minihost
