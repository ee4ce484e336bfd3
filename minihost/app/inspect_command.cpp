// minihost inspect: key: value lines about footage (an image, a movie, an image list): what it
// holds, the field order it declares and the field order its frames show, with the evidence.
#include <cstdio>
#include <memory>
#include <string>

#include "minihost/analysis/declared_field_order.h"
#include "minihost/analysis/field_order_choice.h"
#include "minihost/app/commands.h"
#include "minihost/app/exit_status.h"
#include "minihost/app/option_table.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/frame_sequence.h"
#include "minihost/bmm/image_list.h"
#include "minihost/bmm/listed_frames.h"
#include "minihost/core/task_pool.h"

namespace minihost::app {
namespace {

// The most frames a detection may be told to read: any clip the bitmap manager accepts, whole.
constexpr int kMaxDetectionFrames = 1 << 20;

// The option table writes into these members, so detectionFrames keeps its default when
// --detect-frames is not given.
struct InspectOptions {
  std::string clip;
  int detectionFrames = analysis::kDefaultDetectionFrames;
};

// Reports and answers in one step, so RunInspect can return the result directly. What goes wrong
// with the clip ends with the user error status.
int Fail(const std::string& text) {
  ReportError(kInspectCommand, kExitUserError, text);
  return kExitUserError;
}

void Line(const char* key, const std::string& value) {
  std::printf("%s: %s\n", key, value.c_str());
}

// The file whose header tells the channels and depth: the first image of a list or of a
// numbered sequence, else the file.
std::filesystem::path HeaderFile(const std::filesystem::path& clip) {
  // A list that cannot be read is no failure here: the clip itself is answered instead, and
  // PrintHeader copes if that does not open.
  std::shared_ptr<const bmm::ImageList> list;
  if (bmm::NamesListedFrames(clip) && !bmm::ReadListedFrames(clip, &list).Failed()) {
    return list->entries.front().file;
  }
  return clip;
}

std::string KindOf(const std::filesystem::path& clip, const bmm::ImageHeader& header) {
  // Tested before NamesListedFrames, which HeaderFile uses for lists and numbered sequences alike;
  // in the other order a list could be called an image sequence.
  if (bmm::IsImageListName(clip)) return "image list";
  if (bmm::NamesListedFrames(clip)) return "image sequence";
  return header.movie ? "movie" : "image";
}

void PrintHeader(const std::filesystem::path& clip, const bmm::FrameSequence& sequence) {
  Line("file", clip.string());
  std::unique_ptr<bmm::FrameReader> reader;
  bmm::ImageHeader header;
  // When the reader does not open, header keeps its initial values and the printing goes on,
  // because the frames, size and alpha come from the sequence. Channels or depth that are not
  // above zero print as "unknown".
  if (!bmm::OpenFrameReader(HeaderFile(clip), &reader).Failed()) header = reader->Header();
  Line("kind", KindOf(clip, header));
  Line("frames", std::to_string(sequence.FrameCount()));
  Line("size", std::to_string(sequence.Width()) + "x" + std::to_string(sequence.Height()));
  Line("channels", header.channels > 0 ? std::to_string(header.channels) : "unknown");
  Line("alpha", sequence.HasAlpha() ? "yes" : "no");
  Line("depth", header.bitsPerChannel > 0 ? std::to_string(header.bitsPerChannel) + " bits"
                                          : "unknown");
}

void PrintFieldOrder(const analysis::FootageFieldOrder& footage) {
  const analysis::FieldOrderDetection& d = footage.detection;
  Line("declared field order", analysis::FieldOrderName(footage.declared));
  Line("detected field order", analysis::FieldOrderName(d.order));
  Line("detection frames read", std::to_string(d.evidence.framesRead));
  Line("detection frame pairs", std::to_string(d.evidence.pairs));
  Line("detection votes even", std::to_string(d.evidence.even));
  Line("detection votes odd", std::to_string(d.evidence.odd));
  Line("detection votes progressive", std::to_string(d.evidence.progressive));
  Line("detection votes without evidence", std::to_string(d.evidence.none));
  char confidence[32];
  // Rounded to two decimals, so 0.876 prints as 0.88.
  std::snprintf(confidence, sizeof confidence, "%.2f", d.confidence);
  Line("detection confidence", confidence);
}

// The steps that can fail, opening the clip and detecting its order, come before the first line is
// printed, so a failure leaves no half-finished report on standard output.
int RunInspect(const Args& args) {
  InspectOptions options;
  OptionTable table;
  table.Add("--map", TextValue("CLIP", "an image, a movie or an image list"), options.clip,
            "the footage to inspect")
      .Required();
  // The lower limit is 2 because the evidence is counted in pairs of frames, and one frame makes
  // no pair.
  table.Add("--detect-frames", WholeNumberValue<int>("N", 2, kMaxDetectionFrames),
            options.detectionFrames,
            "the most frames the field-order detection reads, spread over the clip");
  // A value here is the exit status of a command that is already finished; without one, options is
  // filled and the work goes on.
  if (std::optional<int> done = ReadCommandLine(kInspectCommand, table, args)) return *done;
  std::unique_ptr<bmm::FrameSequence> sequence;
  if (bmm::BmmError failure = bmm::FrameSequence::Open(options.clip, &sequence);
      failure.Failed()) {
    return Fail(failure.text);
  }
  analysis::FootageFieldOrder footage;
  footage.file = options.clip;
  if (bmm::BmmError failure =
          analysis::DetectFieldOrder(*sequence, {options.detectionFrames, UsableProcessors()},
                                     &footage.detection);
      failure.Failed()) {
    return Fail(failure.text);
  }
  // Asked of the clip's path and not of the frames, so it stays independent of what the detection
  // found; both are printed side by side.
  footage.declared = analysis::DeclaredFieldOrderOf(options.clip);
  PrintHeader(options.clip, *sequence);
  PrintFieldOrder(footage);
  return kExitOk;
}

}  // namespace

// Stands after RunInspect because it holds that function's address; the functions above refer to
// it through its earlier declaration.
const Command kInspectCommand = {
    "inspect", "--map CLIP [--detect-frames N]",
    "print what footage holds and its field order, declared and detected from its frames",
    RunInspect};

}  // namespace minihost::app
