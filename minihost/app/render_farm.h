// What a render farm asks of `render` beyond one process's render: one part of the frame range
// per task (--chunk K/N), frames already complete left alone (--skip-existing), the output files
// of the range listed without rendering (--list-frames), and the whole range checked present
// and readable (--check-complete), and no field-order warning, so that a task does not study the
// footage its submission studied once (--no-field-order-warning). A file under a frame's name is
// complete: outputs are renamed into place only after a finished write.
#pragma once

#include <optional>
#include <string>

#include "minihost/app/frame_chunk.h"
#include "minihost/app/option_table.h"
#include "minihost/render/frame_pattern.h"

namespace minihost::app {

struct FarmOptions {
  std::optional<FrameChunk> chunk;
  bool skipExisting = false;
  bool listFrames = false;
  bool checkComplete = false;
  bool noFieldOrderWarning = false;

  // Whether any option that needs one image file per frame was given.
  bool AnyAsked() const { return chunk || skipExisting || listFrames || checkComplete; }
};

// "K/N".
std::string FrameChunkName(const FrameChunk& chunk);

void AddFarmOptions(OptionTable& table, FarmOptions& options);

// The part of range this process renders: range itself without --chunk; nothing for an empty
// part (more parts than frames).
std::optional<FrameRange> FramesOfThisTask(const FrameRange& range, const FarmOptions& options);

// Whether file is a complete output frame: a regular file whose image reads whole, the check
// CheckFramesComplete makes.
bool FrameFileComplete(const std::string& file);

// Prints the output file of every frame of range, one a line.
void ListFrameFiles(const FramePattern& pattern, const FrameRange& range);

// Reads every frame file of range whole; prints one line for each missing or unreadable one
// and one summary line. Answers the exit status: 0 when every frame is there, 1 otherwise.
int CheckFramesComplete(const FramePattern& pattern, const FrameRange& range);

}  // namespace minihost::app
