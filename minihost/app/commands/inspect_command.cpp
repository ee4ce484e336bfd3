// minihost inspect: key: value lines about footage (an image, a movie, an image list): what it
// holds, its frame rate, the field order it declares, the field order its frames show with the
// evidence, the order --field-order auto takes, and the pulldown cadence of each of its
// segments; --json prints the same as one JSON object.
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "minihost/analysis/declared_field_order.h"
#include "minihost/analysis/field_order_choice.h"
#include "minihost/app/commands.h"
#include "minihost/app/exit_status.h"
#include "minihost/app/inspect/inspect_pulldown.h"
#include "minihost/app/arguments/option_table.h"
#include "minihost/bmm/footage_probe.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/frame_sequence.h"
#include "minihost/bmm/image_list.h"
#include "minihost/bmm/listed_frames.h"
#include "minihost/bmm/movie_facts.h"
#include "minihost/process/task_pool.h"

namespace minihost::app {
namespace {

// The most frames a detection may be told to read: any clip the bitmap manager accepts, whole.
constexpr int kMaxDetectionFrames = 1 << 20;

struct InspectOptions {
  // Set by --map, or by the check in RunInspect from the operand; not empty once the command line
  // is accepted.
  std::string clip;
  int detectionFrames = analysis::kDefaultDetectionFrames;
  bool json = false;
};

// One fact: its key as the line shows it, its text, and whether JSON shows it as a number
// (the text is then one) or, when absent, as null.
struct Fact {
  std::string key;
  std::optional<std::string> text;  // none: unknown
  bool number = false;
  const char* unit = "";  // after the number on its line: "bits", "s"
};

using Facts = std::vector<Fact>;

// Adds a fact that JSON shows as a string. One without a text is still added, so its key stays in
// the output as unknown or null.
void Add(Facts& facts, std::string key, std::optional<std::string> text) {
  facts.push_back({std::move(key), std::move(text), false});
}

// The number comes already formatted and goes into JSON without quotes, so it must be a valid JSON
// number. Just the pointer to unit is kept: pass a literal or something else that outlives the
// facts.
void AddNumber(Facts& facts, std::string key, std::optional<std::string> number,
               const char* unit = "") {
  facts.push_back({std::move(key), std::move(number), true, unit});
}

// Always shows the given number of decimals: 1.5 with 6 gives "1.500000". A text longer than 63
// characters is cut, not written past the buffer.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Zero and negative counts mean that the value is not known, so they become an absent text.
std::optional<std::string> Positive(int value) {
  return value > 0 ? std::optional<std::string>(std::to_string(value)) : std::nullopt;
}

// The name is tested before the header: an image list or a numbered sequence keeps its kind even
// when the header read for it says movie.
std::string KindOf(const std::filesystem::path& clip, const bmm::ImageHeader& header) {
  if (bmm::IsImageListName(clip)) return "image list";
  if (bmm::NamesListedFrames(clip)) return "image sequence";
  return header.movie ? "movie" : "image";
}

// Frame count, size and alpha come from the opened sequence; channels, depth, frame rate and the
// movie's facts come from the probe's header.
void AddHeader(Facts& facts, const std::filesystem::path& clip,
               const bmm::FrameSequence& sequence) {
  // The header of the footage's first file, as its probe read it when the sequence opened: no
  // file is opened again for it.
  std::shared_ptr<const bmm::FootageProbe> probe;
  bmm::ImageHeader header;
  // A failed probe is not an error here: the header keeps its default values, and the sequence's
  // own facts are still listed.
  if (!bmm::ProbeFootage(clip, &probe).Failed()) header = probe->header;
  const std::optional<bmm::MovieFacts>& movie = header.stream;
  // Needs the stream's facts as well as the movie flag, because the lines below read through
  // movie. A movie without them is still called a movie by KindOf, but takes channels and depth
  // from the header.
  const bool isMovie = header.movie && movie.has_value();
  const int channels = isMovie ? movie->channels : header.channels;
  const int depth = isMovie ? movie->depth : header.bitsPerChannel;
  Add(facts, "file", clip.string());
  Add(facts, "kind", KindOf(clip, header));
  AddNumber(facts, "frames", std::to_string(sequence.FrameCount()));
  Add(facts, "size", std::to_string(sequence.Width()) + "x" + std::to_string(sequence.Height()));
  AddNumber(facts, "channels", Positive(channels));
  Add(facts, "alpha", sequence.HasAlpha() ? "yes" : "no");
  AddNumber(facts, "depth", Positive(depth), "bits");
  const std::optional<FrameRate>& rate = header.frameRate;
  Add(facts, "frame rate", rate ? std::optional<std::string>(FrameRateText(*rate)) : std::nullopt);
  // For other footage these keys are left out altogether; for a movie they are present, and an
  // empty codec or pixel format counts as unknown.
  if (isMovie) {
    Add(facts, "codec",
        movie->codec.empty() ? std::nullopt : std::optional<std::string>(movie->codec));
    Add(facts, "pixel format", movie->pixelFormat.empty()
                                   ? std::nullopt
                                   : std::optional<std::string>(movie->pixelFormat));
    AddNumber(facts, "duration",
              movie->duration ? std::optional<std::string>(Fixed(*movie->duration, 6))
                              : std::nullopt,
              "s");
  }
}

// The choice is worked out from the whole footage record, so its declared order and its detection
// must both be filled before this is called. The chosen order is listed first, then the declared
// and detected ones with the votes, which lets a reader see where they differ.
void AddFieldOrder(Facts& facts, const analysis::FootageFieldOrder& footage) {
  const analysis::FieldOrderDetection& d = footage.detection;
  const analysis::FieldOrderChoice choice = analysis::ChooseFieldOrder(footage);
  Add(facts, "field order",
      choice.chosen ? std::optional<std::string>(analysis::FieldOrderName(choice.order))
                    : std::nullopt);
  Add(facts, "scan", std::string(analysis::ScanName(choice.scan)));
  Add(facts, "scan reason", choice.scanReason);
  Add(facts, "declared field order", std::string(analysis::FieldOrderName(footage.declared)));
  Add(facts, "detected field order", std::string(analysis::FieldOrderName(d.order)));
  AddNumber(facts, "detection frames read", std::to_string(d.evidence.framesRead));
  AddNumber(facts, "detection frame pairs", std::to_string(d.evidence.pairs));
  AddNumber(facts, "detection votes even", std::to_string(d.evidence.even));
  AddNumber(facts, "detection votes odd", std::to_string(d.evidence.odd));
  AddNumber(facts, "detection votes progressive", std::to_string(d.evidence.progressive));
  AddNumber(facts, "detection votes without evidence", std::to_string(d.evidence.none));
  AddNumber(facts, "detection confidence", Fixed(d.confidence, 2));
}

// The text as a JSON string: quotes, backslashes and control characters escaped; bytes that are
// not valid UTF-8 become U+FFFD, so that the object is always valid JSON.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  // The loop does not step i itself: each branch advances it by the bytes it used.
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      // A UTF-8 sequence: its lead byte's length, continuation bytes, no overlong form, no
      // surrogate, nothing past U+10FFFF.
      const int length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
      // A stray continuation byte, 0xc0 and 0xc1 have length 0 and are refused at once. The size
      // test keeps the loop below from reading past the end when the text stops inside a sequence.
      bool valid = length > 0 && c <= 0xf4 && i + length <= text.size();
      // The mask keeps the lead byte's payload bits: 0x1f for two bytes, 0x0f for three, 0x07 for
      // four. For C3 A9 the point starts as 3, and the loop makes it (3 << 6) | 0x29, which is
      // 0xE9.
      uint32_t point = valid ? c & (0x7f >> length) : 0;
      for (int k = 1; valid && k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        valid = (next & 0xc0) == 0x80;
        point = (point << 6) | (next & 0x3f);
      }
      // An overlong form decodes to a point that a shorter sequence could hold: E0 80 80 gives 0,
      // below 0x800. Two-byte ones need no test here, as no lead byte under 0xc2 gets this far.
      valid = valid && !(length == 3 && point < 0x800) && !(length == 4 && point < 0x10000) &&
              !(point >= 0xd800 && point <= 0xdfff) && point <= 0x10ffff;
      if (valid) {
        out.append(text, i, static_cast<size_t>(length));
        i += static_cast<size_t>(length);
      } else {
        out += "\\ufffd";
        // Just one byte is dropped, so a valid character right after a broken lead byte is kept. A
        // cut-off E2 82 therefore gives two replacements.
        ++i;
      }
    }
  }
  return out + "\"";
}

// "detection votes even" -> "detection_votes_even"
std::string JsonKey(const std::string& key) {
  std::string name = key;
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return JsonString(name);
}

void PrintLines(const Facts& facts) {
  for (const Fact& fact : facts) {
    std::string text = fact.text.value_or("unknown");
    // The unit follows a known number, as in "8 bits"; an unknown one stands alone.
    if (fact.text && *fact.unit != '\0') text += std::string(" ") + fact.unit;
    std::printf("%s: %s\n", fact.key.c_str(), text.c_str());
  }
}

// Keeps the facts in the order they were added and puts them all on one line. Units are left out,
// so a reader of the JSON has to know that depth is in bits and duration in seconds.
void PrintJson(const Facts& facts) {
  std::string out = "{";
  for (size_t i = 0; i < facts.size(); ++i) {
    const Fact& fact = facts[i];
    out += (i > 0 ? ", " : "") + JsonKey(fact.key) + ": ";
    if (!fact.text) {
      out += "null";
    } else {
      out += fact.number ? *fact.text : JsonString(*fact.text);
    }
  }
  std::printf("%s}\n", out.c_str());
}

// Opens the clip, detects its field order, reads the declared one and the pulldown, and only then
// builds and prints the facts. A failure in any step that reports one thus ends the command with
// an error and nothing of the listing on stdout, never half a JSON object.
int RunInspect(const Args& args) {
  InspectOptions options;
  OptionTable table;
  table.Add("--map", TextValue("CLIP", "an image, a movie or an image list"), options.clip,
            "the footage to inspect (or give it as the operand)");
  table.Add("--detect-frames", WholeNumberValue<int>("N", 2, kMaxDetectionFrames),
            options.detectionFrames,
            "the most frames the field-order detection reads: spread over an image list, a "
            "movie's first ones in order");
  table.AddFlag("--json", options.json, "print the facts as one JSON object");
  std::vector<std::string> operands;
  // Operands are all accepted here and counted in the check below, which also knows whether --map
  // was given.
  table.AcceptOperands("CLIP", "the footage to inspect, as --map gives it",
                       [&operands](const std::string& operand, std::string*) {
                         operands.push_back(operand);
                         return true;
                       });
  table.AddCheck([&options, &operands](std::string* error) {
    // Two operands, or one beside --map, add up to 2 and are refused. The operand must not be
    // copied into options.clip before this sum, or a single one would count twice.
    if (operands.size() + (options.clip.empty() ? 0 : 1) > 1) {
      *error = "takes one clip, as the operand or as --map, not two";
      return false;
    }
    if (!operands.empty()) options.clip = operands.front();
    if (!options.clip.empty()) return true;
    *error = "needs the footage: inspect CLIP or --map CLIP";
    return false;
  });
  if (std::optional<int> done = ReadCommandLine(kInspectCommand, table, args)) return *done;
  std::unique_ptr<bmm::FrameSequence> sequence;
  if (bmm::BmmError failure = bmm::FrameSequence::Open(options.clip, &sequence);
      failure.Failed()) {
    return ReportError(kInspectCommand, kExitUserError, failure.text);
  }
  analysis::FootageFieldOrder footage;
  footage.file = options.clip;
  if (bmm::BmmError failure =
          analysis::DetectFieldOrder(*sequence, {options.detectionFrames, UsableProcessors()},
                                     &footage.detection);
      failure.Failed()) {
    return ReportError(kInspectCommand, kExitUserError, failure.text);
  }
  // Takes the clip's name, not the open sequence. It has to be set before AddFieldOrder, whose
  // choice reads it.
  footage.declared = analysis::DeclaredFieldOrderOf(options.clip);
  std::vector<std::pair<std::string, std::string>> pulldown;
  if (bmm::BmmError failure = PulldownLines(*sequence, &pulldown); failure.Failed()) {
    return ReportError(kInspectCommand, kExitUserError, failure.text);
  }
  Facts facts;
  AddHeader(facts, options.clip, *sequence);
  AddFieldOrder(facts, footage);
  // Added as texts, so JSON quotes these values even where one looks like a number.
  for (const auto& [key, value] : pulldown) Add(facts, key, value);
  if (options.json) {
    PrintJson(facts);
  } else {
    PrintLines(facts);
  }
  return kExitOk;
}

}  // namespace

const Command kInspectCommand = {
    "inspect", "(CLIP | --map CLIP) [--detect-frames N] [--json]",
    "print what footage holds, its frame rate, its field order (declared, detected, as auto "
    "takes it) and its pulldown",
    RunInspect};

}  // namespace minihost::app
