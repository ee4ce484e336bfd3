// The workflows that the end-to-end comparison runs through both minihost and FFmpeg: for each,
// the footage it starts from, how each program turns it into the output and how the two outputs
// are compared. FFmpeg's side rebuilds the frames from their fields (setfield, separatefields,
// weave) and writes the pixel format minihost writes, so that both outputs hold the same pixels
// wherever FFmpeg can make them.
#pragma once

#include <string>
#include <vector>

namespace bench {

// The clip a workflow reads, made once per run by the benchmark itself.
enum class FootageKind {
  kHdPng,         // 60 frames 1920 x 1080 interlaced PNG (FFmpeg's testsrc2, fields woven)
  kHdH264,        // 50 frames 1920 x 1080 interlaced H.264 in .mp4
  kUhdPng16,      // 20 frames 3840 x 2160 interlaced 16-bit PNG
  kSdPng,         // 150 frames 720 x 486 PNG from `minihost footage`
  kHdMpeg2,       // 50 frames 1920 x 1080 interlaced MPEG-2 in .ts
};

enum class OutputKind {
  kPngFrames,  // one PNG file per frame: f000.png from minihost, f001.png from FFmpeg
  kMovie,      // one movie file
  kNothing,    // both programs convert every frame and write nothing
};

struct Workflow {
  std::string key;    // the name KESTRUM_BENCH_WORKFLOWS chooses it by
  std::string title;  // for the table
  FootageKind footage;
  int frames = 0;
  OutputKind output = OutputKind::kPngFrames;
  std::string extension;                // of the movie output (".mkv")
  std::vector<std::string> minihostOptions;  // after --map and --out
  std::string ffmpegFilter;             // FFmpeg's -vf
  std::vector<std::string> ffmpegOutputOptions;  // after -vf, before the output name
  int pairs = 0;                        // paired runs per core count unless told otherwise
  // Why FFmpeg cannot write minihost's pixels; empty where it can, and then any difference
  // between the outputs is a fault.
  std::string differentPixelsReason;
};

// Every workflow, in the order the table lists them.
const std::vector<Workflow>& AllWorkflows();

// The key of the start-up comparison (`minihost --help` against `ffmpeg -version`), which is no
// workflow of the table above but is chosen by the same variable.
inline constexpr const char* kStartupKey = "startup";

// The filter chain by which FFmpeg takes every frame apart into its fields, top field first, and
// weaves them again: the frames minihost renders field by field.
inline constexpr const char* kFieldChain = "setfield=tff,separatefields,weave=first_field=top";

}  // namespace bench
