/*
 * Binds the farm options to a command's options value and narrows a frame range to one task's
 * part. AddFarmOptions stores references to the members of options, so that value has to live as
 * long as the table is used for reading. Once the arguments are read, FramesOfThisTask applies the
 * parsed chunk, while the other members are plain switches that the caller acts on.
 */
#include "minihost/app/arguments/farm_options.h"

#include <string>

#include "minihost/app/arguments/value_parsers.h"

namespace minihost::app {

namespace {

ValueKind<FrameChunk> FrameChunkValue() {
  return {"K/N",
          "K/N with 0 <= K < N <= " + std::to_string(kMaxFrameChunks) + " (part K of N, from 0)",
          [](const std::string& text) { return ParseFrameChunk(text); },
          FrameChunkName};
}

}  // namespace

void AddFarmOptions(OptionTable& table, FarmOptions& options) {
  // The help text gives its default in words because Add prints no present value for an optional
  // target.
  table.Add("--chunk", FrameChunkValue(), options.chunk,
            "render only part K of N contiguous parts of the frame range (a farm task)",
            "the whole range");
  table.AddFlag("--skip-existing", options.skipExisting,
                "leave frames whose output file is already complete alone");
  table.AddFlag("--list-frames", options.listFrames,
                "print the output file of every frame of the range and render nothing");
  table.AddFlag("--check-complete", options.checkComplete,
                "render nothing: read every frame file of the range and list those missing or "
                "unreadable (exit 1 if any)");
  table.AddFlag("--no-field-order-warning", options.noFieldOrderWarning,
                "print no warning when the texture's field order disagrees with the footage, and "
                "so do not study the footage for it (a farm task whose submission studied it once; "
                "--field-order auto still studies it)");
}

std::optional<FrameRange> FramesOfThisTask(const FrameRange& range, const FarmOptions& options) {
  // An absent chunk differs from 0/1 only in form: both stand for the undivided range.
  if (!options.chunk) return range;
  return ChunkOfRange(range, *options.chunk);
}

}  // namespace minihost::app
