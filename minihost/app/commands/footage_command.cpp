// minihost footage: writes a synthetic interlaced clip (a disc and a bar moving at field rate,
// each frame's two fields recorded half a frame apart) and an image file list beside it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "minihost/app/commands.h"
#include "minihost/app/exit_status.h"
#include "minihost/app/arguments/option_table.h"
#include "minihost/app/arguments/value_parsers.h"
#include "minihost/process/atomic_output.h"
#include "minihost/render/frame_pattern.h"
#include "minihost/render/frame_image_writer.h"
#include "minihost/render/synthetic_footage.h"

namespace minihost::app {

namespace {

// Writes a synthetic clip as numbered image files, then a text list that names them in order.
// RunFootage parses the name pattern, writes the frames one by one through WriteFrame, and turns
// to the list once all of them succeeded, so a run that fails midway leaves its earlier frames but
// writes no list. ListPath derives the list's place from the same pattern, and WriteList names the
// frames relative to that place. Both writers report their own errors, which leaves RunFootage
// just the exit status to answer.
constexpr ImageSize kDefaultSize{720, 486};
constexpr int64_t kDefaultFrames = 30;
constexpr int64_t kMaxFrames = 100000;
constexpr const char* kListExtension = ".ifl";
constexpr const char* kDefaultListName = "footage";

struct FootageOptions {
  std::string pattern;
  ImageSize size = kDefaultSize;
  int64_t frames = kDefaultFrames;
};

bool WriteFrame(const std::string& path, FootageSize size, int frame, int frames) {
  std::string error;
  auto pixels = FootageFrame(size, frame, frames);
  // The folders come first, as the image is written into them; when they fail, the image is not
  // tried and error holds the folders' message.
  if (!MakeParentFolders(path, &error) ||
      !WriteRgb8Image(path, size.width, size.height, pixels.data(), &error)) {
    ReportError(kFootageCommand, kExitUserError, error);
    return false;
  }
  return true;
}

// The list's name: the frames' file name before the frame number, else "footage".
std::filesystem::path ListPath(const FramePattern& pattern) {
  // Frame 0's expanded name gives the folder, so the list goes where the first frame is.
  std::filesystem::path first = pattern.Name(0);
  std::string stem = std::filesystem::path(pattern.Text()).filename().string();
  // Without a '%', find answers npos and the whole name stays. For clip/f_%04d.png the stem is
  // "f_", trimmed below to "f", giving clip/f.ifl; %04d.png leaves nothing and gives footage.ifl.
  stem = stem.substr(0, stem.find('%'));
  while (!stem.empty() && (stem.back() == '_' || stem.back() == '-' || stem.back() == '.')) {
    stem.pop_back();
  }
  if (stem.empty()) stem = kDefaultListName;
  return first.parent_path() / (stem + kListExtension);
}

bool WriteList(const std::filesystem::path& list, const FramePattern& pattern, int64_t frames) {
  std::string text;
  std::filesystem::path folder = list.parent_path();
  for (int64_t n = 0; n < frames; ++n) {
    std::filesystem::path frame = pattern.Name(n);
    // Names in a list are relative to the list's folder.
    std::filesystem::path name = frame.parent_path() == folder ? frame.filename()
                                                               : frame.lexically_relative(folder);
    // generic_string writes forward slashes on every platform, and each name, the last included,
    // ends its line.
    text += name.generic_string() + '\n';
  }
  std::string error;
  // The text is complete before this single write, so a failure does not leave half a list.
  if (!WriteFileAtomically(list.string(), text.data(), text.size(), &error)) {
    ReportError(kFootageCommand, kExitUserError, error);
    return false;
  }
  return true;
}

int RunFootage(const Args& args) {
  FootageOptions options;
  OptionTable table;
  table.Add("--out", TextValue("PATTERN", "a file name pattern"), options.pattern,
            "the frames' files: a printf conversion for the frame number, clip/f%04d.png")
      .Required();
  table.Add("--size", ImageSizeValue(), options.size, "the frames' size");
  table.Add("--frames", WholeNumberValue<int64_t>("N", 1, kMaxFrames), options.frames,
            "how many frames");
  if (std::optional<int> done = ReadCommandLine(kFootageCommand, table, args)) return *done;
  std::string error;
  auto pattern = FramePattern::Parse(options.pattern, &error);
  if (!pattern) {
    ReportError(kFootageCommand, kExitUserError, error);
    return kExitUserError;
  }
  FootageSize size{options.size.width, options.size.height};
  // The cast loses nothing: the option's range ends at kMaxFrames.
  const int frames = static_cast<int>(options.frames);
  for (int n = 0; n < frames; ++n) {
    if (!WriteFrame(pattern->Name(n), size, n, frames)) return kExitUserError;
  }
  std::filesystem::path list = ListPath(*pattern);
  if (!WriteList(list, *pattern, frames)) return kExitUserError;
  std::printf("footage: %d frames %dx%d, field order even, list %s\n", frames, size.width,
              size.height, list.string().c_str());
  return kExitOk;
}

}  // namespace

const Command kFootageCommand = {
    "footage", "--out PATTERN [--size WxH] [--frames N]",
    "write a synthetic interlaced clip (fields half a frame apart) and its image list",
    RunFootage};

}  // namespace minihost::app
