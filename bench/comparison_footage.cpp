/*
 * Makes the clips that both programs read, each by one run of a tool whose messages go to the
 * shared log. MakeFootage picks the size, frame count and coding for a kind and hands them to
 * PngFrames or Movie, which extend the common FFmpeg command from InterlacedSource. A failed step
 * sets error and yields an empty Footage, so callers can test either.
 */
#include "bench/comparison_footage.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "bench/child_process.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// The frames count woven frames: 60 of them use up 120 pictures of the source.
struct Source {
  int width;
  int height;
  int frames;
};

// FFmpeg's testsrc2 at 50 fields a second, every two fields woven top field first into a frame.
std::vector<std::string> InterlacedSource(const FootageTools& tools, const Source& source,
                                          const std::string& extraFilter) {
  const std::string size = std::to_string(source.width) + "x" + std::to_string(source.height);
  // The extraFilter is glued to the end of the filter chain, so it must be empty or begin with a
  // comma, as ",format=rgb48be" does.
  return {tools.ffmpeg, "-loglevel", "error", "-y", "-f", "lavfi", "-i",
          "testsrc2=size=" + size + ":rate=50", "-vf",
          "tinterlace=mode=interleave_top" + extraFilter, "-frames:v",
          std::to_string(source.frames)};
}

bool Run(std::vector<std::string> arguments, const FootageTools& tools, std::string* error) {
  ChildRun run = RunChild(arguments, tools.logFile, &tools.processors);
  // On success error is left untouched, which lets the caller take an empty error as success.
  if (run.status == 0) return true;
  *error = "could not make the footage with " + fs::path(arguments[0]).filename().string() +
           ": " + LastLine(tools.logFile);
  return false;
}

// Numbered PNG frames from FFmpeg (from 1) and the image list that names them in order.
Footage PngFrames(const fs::path& folder, const FootageTools& tools, const Source& source,
                  const std::string& extraFilter, std::string* error) {
  std::vector<std::string> arguments = InterlacedSource(tools, source, extraFilter);
  arguments.push_back((folder / "src%03d.png").string());
  if (!Run(arguments, tools, error)) return {};
  std::ofstream list(folder / "clip.ifl");
  for (int n = 1; n <= source.frames; ++n) {
    char name[32];
    // Must give the same names as the pattern passed to FFmpeg, src001.png first. They carry no
    // folder, as the list lies beside the frames.
    std::snprintf(name, sizeof name, "src%03d.png", n);
    list << name << "\n";
  }
  // Closing flushes the stream, so a write that fails only then is still caught by the test below.
  list.close();
  if (!list) {
    *error = "cannot write " + (folder / "clip.ifl").string();
    return {};
  }
  return {(folder / "clip.ifl").string(), (folder / "src%03d.png").string()};
}

// An interlaced 4:2:0 movie coded by FFmpeg with codecOptions.
Footage Movie(const fs::path& folder, const FootageTools& tools, const Source& source,
              const std::vector<std::string>& codecOptions, const std::string& name,
              std::string* error) {
  std::vector<std::string> arguments = InterlacedSource(tools, source, "");
  // FFmpeg applies options to the next file named, so the codec options must stand after the input
  // and before the output name.
  arguments.insert(arguments.end(), codecOptions.begin(), codecOptions.end());
  arguments.insert(arguments.end(), {"-pix_fmt", "yuv420p"});
  arguments.push_back((folder / name).string());
  if (!Run(arguments, tools, error)) return {};
  return {(folder / name).string(), (folder / name).string()};
}

}  // namespace

Footage MakeFootage(FootageKind kind, const fs::path& folder, const FootageTools& tools,
                    std::string* error) {
  // The frame counts here must agree with those in AllWorkflows(), by which the outputs are
  // compared.
  switch (kind) {
    case FootageKind::kHdPng:
      return PngFrames(folder, tools, {1920, 1080, 60}, "", error);
    case FootageKind::kUhdPng16:
      return PngFrames(folder, tools, {3840, 2160, 20}, ",format=rgb48be", error);
    case FootageKind::kHdH264:
      return Movie(folder, tools, {1920, 1080, 50},
                   {"-c:v", "libx264", "-preset", "veryfast", "-crf", "16", "-x264-params",
                    "interlaced=1:tff=1"},
                   "clip.mp4", error);
    case FootageKind::kHdMpeg2:
      return Movie(folder, tools, {1920, 1080, 50},
                   {"-c:v", "mpeg2video", "-q:v", "2", "-flags", "+ildct+ilme", "-top", "1"},
                   "clip.ts", error);
    case FootageKind::kSdPng: {
      // minihost's own clip numbers its frames from 0 and writes sd.ifl beside them.
      if (!Run({tools.hostProgram, "footage", "--out", (folder / "sd%03d.png").string(), "--size",
                "720x486", "--frames", "150"},
               tools, error)) {
        return {};
      }
      return {(folder / "sd.ifl").string(), (folder / "sd%03d.png").string()};
    }
  }
  *error = "unknown footage";
  // Reached only by a value that is none of the enumerators.
  return {};
}

}  // namespace bench
