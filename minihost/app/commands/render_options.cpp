/*
 * Declares the render command's flags and ties them to the fields of one RenderOptions. The map's
 * and the farm's flags come from their own helpers and share the same table. Values are mostly
 * parsed one by one here; what depends on the opened map, such as default size and frame range, is
 * settled later by PlanRenderJob. Both lambdas hold options by reference, so it must outlive the
 * table's use.
 */
#include "minihost/app/commands/render_options.h"

#include <utility>

#include "minihost/app/arguments/choices.h"
#include "minihost/app/arguments/pulldown_option.h"
#include "minihost/app/arguments/value_kinds.h"

namespace minihost::app {

namespace {

// Upper bound of --threads. Without the option the field stays empty, and OpenJobMap takes
// UsableProcessors() instead, which this bound does not limit.
constexpr int kMaxThreads = 1024;

}  // namespace

void AddRenderOptions(OptionTable& table, RenderOptions& options) {
  AddMapOptions(table, options.map);
  // Kept as plain text here: PlanOutputFiles later tells null, movie and image pattern apart and
  // parses the last.
  table.Add("--out", TextValue("PATTERN", "a file name pattern"), options.pattern,
            "the output files: a printf conversion for the frame number, out/f%04d.png; the "
            "extension chooses the format; a movie name without one (out/r.mkv, .mov, .avi, "
            ".mp4, .ts, .m2ts, .mpg, .mxf, .webm) writes one movie; null renders and converts "
            "every frame and writes nothing")
      .Required();
  table.Add("--frames", FrameRangeValue(), options.frames, "the output frames to render",
            "0 to the frame that shows the sequence's end, as --start-frame and --rate place it");
  table.Add("--size", ImageSizeValue(), options.size, "the output's size", "the image's size");
  table.Add("--quad", QuadValue(), options.quad,
            "the output pixels the textured quad covers, from X0,Y0 up to X1,Y1",
            "the whole frame");
  table.Add("--fields", ChoiceValue(RenderFieldsChoices()), options.fields,
            "the output's field order: which lines the first field fills (none: whole frames)");
  table.Add("--depth", ChoiceValue(DepthChoices()), options.depth,
            "bits per channel of the files, where the format allows");
  table.Add("--codec", TextValue("NAME", "an FFmpeg video encoder's name"), options.codec,
            "the encoder of movie output (ffv1, libx264, mpeg2video, prores_ks, ...)",
            "ffv1, lossless; libx264 in .mp4; mpeg2video in .ts, .m2ts, .mpg, .mxf; "
            "libvpx-vp9 in .webm");
  Option codecOption("--codec-option", "KEY=VALUE", "an encoder's option as KEY=VALUE",
                     "an option of the movie's encoder by FFmpeg's name, crf=18, profile=3; "
                     "may be given again");
  // Each use appends, so repeated keys are all kept, in command-line order.
  codecOption.take = [&options](const std::string& text, std::string* error) {
    // Splits at the first equals sign, so a value may hold more of them: "a=b=c" gives key "a" and
    // value "b=c". "crf=" passes with an empty value, while "=18" has no key and is refused.
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
      *error = "--codec-option takes KEY=VALUE, not '" + text + "'";
      return false;
    }
    options.codecOptions.push_back({text.substr(0, equals), text.substr(equals + 1)});
    return true;
  };
  table.Add(std::move(codecOption));
  table.Add("--pix-fmt", TextValue("NAME", "a pixel format's name"), options.pixelFormat,
            "the movie encoder's pixel format, of those it takes (yuv422p10le, ...)",
            "RGB at the render's depth where the encoder takes it; 8-bit 4:2:0 for the "
            "containers' own H.264, MPEG-2 and VP9");
  table.Add("--save-scene", TextValue("FILE", "a file name"), options.saveScene,
            "also write the map with its settings as a scene file");
  table.Add("--threads", WholeNumberValue<int>("N", 1, kMaxThreads), options.threads,
            "threads that shade, decode ahead and encode; 1 does everything on one thread. "
            "Any count writes the same bytes; a movie of an encoder other than FFV1 the same "
            "bytes at the same count",
            "every processor the process may use");
  // The time line's ticks per frame must also divide by 5, which PlanSettings checks once the map
  // is open: 200 ticks become 160 per output frame.
  table.Add("--pulldown-out", PulldownOutValue(), options.pulldownOut,
            "add pulldown, 3:2 or 2:3:3:2 from a phase (3:2:1; default 0): each frame of the "
            "time line (the film) is rendered once, whole, and its fields laid over five "
            "interlaced output frames for every four; --frames then names the time line's "
            "frames and the output's rate is 5/4 of the time line's");
  AddFarmOptions(table, options.farm);
  table.AddCheck([&options](std::string* error) {
    if (!options.pulldownOut) return true;
    // Fields default to even, so only an explicit none is refused here.
    if (options.fields == RenderFields::kNone) {
      *error = "--pulldown-out lays fields out: give --fields even or odd";
      return false;
    }
    // With pulldown, OutputFrames numbers from 0 whatever the first film frame, so separate chunks
    // would write the same file names.
    if (options.farm.AnyAsked()) {
      *error = "--pulldown-out renders its output frames in one run: --chunk, --skip-existing, "
               "--list-frames and --check-complete do not apply";
      return false;
    }
    return true;
  });
}

}  // namespace minihost::app
