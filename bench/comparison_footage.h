// The footage of the end-to-end comparison, made by the benchmark itself: FFmpeg's testsrc2
// source woven into interlaced frames (and encoded where the workflow reads a movie), or
// `minihost footage`.
#pragma once

#include <sched.h>

#include <filesystem>
#include <string>

#include "bench/comparison_workflows.h"

namespace bench {

struct Footage {
  std::string mapPath;      // what minihost maps: an image list or a movie
  std::string ffmpegInput;  // what FFmpeg reads: a numbered file pattern or a movie
};

struct FootageTools {
  std::string ffmpeg;       // the ffmpeg program
  std::string hostProgram;  // the minihost program
  std::string logFile;      // where the tools' messages go
  cpu_set_t processors;     // where they run
};

// Makes the footage of kind in folder (which exists and is empty). On failure returns an empty
// Footage and says why in error.
Footage MakeFootage(FootageKind kind, const std::filesystem::path& folder,
                    const FootageTools& tools, std::string* error);

}  // namespace bench
