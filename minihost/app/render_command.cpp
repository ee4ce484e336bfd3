// minihost render: renders a quad textured with a map into one image per output frame, field
// by field (or whole frames), and prints one summary line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/bitmap.h"
#include "host/ticks.h"
#include "minihost/app/commands.h"
#include "minihost/app/counted_noun.h"
#include "minihost/app/default_output_range.h"
#include "minihost/app/map_options.h"
#include "minihost/app/exit_status.h"
#include "minihost/app/footage_field_order.h"
#include "minihost/app/footage_scan.h"
#include "minihost/app/option_table.h"
#include "minihost/app/output_collisions.h"
#include "minihost/app/pulldown_option.h"
#include "minihost/app/render_output.h"
#include "minihost/app/render_farm.h"
#include "minihost/app/value_parsers.h"
#include "minihost/bmm/decode_ahead.h"
#include "minihost/bmm/decoded_frame_cache.h"
#include "minihost/bmm/image_list.h"
#include "minihost/plainmap/plain_bitmap_map.h"
#include "minihost/process/task_pool.h"
#include "minihost/render/field_renderer.h"
#include "minihost/render/frame_pattern.h"
#include "minihost/render/frame_image_writer.h"
#include "minihost/render/progress_bar.h"
#include "minihost/render/pulldown_output.h"
#include "minihost/render/render_loop.h"
#include "minihost/scene/scene_file.h"

namespace minihost::app {

namespace {

constexpr int kMaxThreads = 1024;
// Memory for rendered frames in flight (converted, being encoded or waiting for it): twelve
// 1920 x 1080 frames of 8-bit RGBA (10 MiB each in whole large pages), six of 16-bit. More
// encoders than that would wait for frames, each holding its own memory.
constexpr size_t kFramesInFlightBudget = size_t{128} << 20;
// Decoders working ahead: a few keep the render supplied, as each decodes a frame in about the
// time the render takes to show one.
constexpr int kMostDecodersAhead = 4;
// The decoded-frame cache during a render: room for the frames decoded ahead and one or two
// shown (six 1920 x 1080 frames), instead of the host's larger default for frames shown again.
// A render shows the frames in order, on one thread as on several; the default would only add
// memory (some 160 MiB more at one thread, where FFmpeg's whole peak is about 120 MiB).
constexpr size_t kRenderCacheBudget = size_t{96} << 20;

struct RenderOptions {
  MapOptions map;
  std::string pattern;
  std::optional<FrameRange> frames;
  std::optional<ImageSize> size;
  std::optional<RenderQuad> quad;
  RenderFields fields = RenderFields::kEven;
  OutputDepth depth = OutputDepth::k16;
  std::string saveScene;
  std::string codec;
  std::vector<CodecOption> codecOptions;
  std::string pixelFormat;
  FarmOptions farm;
  std::optional<int> threads;
  std::optional<analysis::PulldownChoice> pulldownOut;
};

// The image the map shows, as a load finds it: its size and its last frame.
struct ImageFacts {
  ImageSize size;
  int32_t lastFrame = 0;
};

int Fail(int status, const std::string& text) {
  return ReportError(kRenderCommand, status, text);
}

void AddRenderOptions(OptionTable& table, RenderOptions& options) {
  AddMapOptions(table, options.map);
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
  codecOption.take = [&options](const std::string& text, std::string* error) {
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
  table.Add("--pulldown-out", PulldownOutValue(), options.pulldownOut,
            "add pulldown, 3:2 or 2:3:3:2 from a phase (3:2:1; default 0): each frame of the "
            "time line (the film) is rendered once, whole, and its fields laid over five "
            "interlaced output frames for every four; --frames then names the time line's "
            "frames and the output's rate is 5/4 of the time line's");
  AddFarmOptions(table, options.farm);
  table.AddCheck([&options](std::string* error) {
    if (!options.pulldownOut) return true;
    if (options.fields == RenderFields::kNone) {
      *error = "--pulldown-out lays fields out: give --fields even or odd";
      return false;
    }
    if (options.farm.AnyAsked()) {
      *error = "--pulldown-out renders its output frames in one run: --chunk, --skip-existing, "
               "--list-frames and --check-complete do not apply";
      return false;
    }
    return true;
  });
}

// Loads the map's image once through the bitmap manager: it must be there and readable, and
// its size and frame range are the render's defaults.
bool ProbeImage(const char* name, ImageFacts& facts, std::string* error) {
  if (name == nullptr || name[0] == '\0') {
    *error = "the map names no image";
    return false;
  }
  BitmapInfo info;
  info.SetName(name);
  int previous = TheManager->SetSilentMode(1);
  BitmapStatus status = kBmmOk;
  Bitmap* bitmap = TheManager->Load(&info, &status);
  TheManager->SetSilentMode(previous);
  if (bitmap == nullptr) {
    const char* reason = TheManager->LastError();
    *error = reason != nullptr && reason[0] != '\0' ? std::string(reason)
                                                     : std::string(name) + ": cannot be read";
    return false;
  }
  bitmap->DeleteThis();
  facts.size = {info.width, info.height};
  facts.lastFrame = info.lastFrame;
  return true;
}

// Every field time of the range must lie on the time line.
bool CheckFrameTimes(const FrameRange& frames, int32_t tpf, std::string* error) {
  if (FieldTime(frames.first, 0, tpf) && FieldTime(frames.last, 1, tpf)) return true;
  *error = "--frames " + std::to_string(frames.first) + "-" + std::to_string(frames.last) +
           " lies beyond the time line at " + std::to_string(tpf) + " ticks per frame";
  return false;
}

// A stream on a copy of the standard error descriptor as it is now, so that what is drawn on
// it reaches the terminal while a capture points descriptor 2 elsewhere; standard error itself
// when no copy can be made.
class TerminalCopy {
 public:
  TerminalCopy() {
    const int copy = dup(STDERR_FILENO);
    if (copy >= 0) stream = fdopen(copy, "w");
    if (stream == nullptr && copy >= 0) close(copy);
  }
  ~TerminalCopy() {
    if (stream != nullptr) std::fclose(stream);
  }
  TerminalCopy(const TerminalCopy&) = delete;
  TerminalCopy& operator=(const TerminalCopy&) = delete;
  std::FILE* Stream() const { return stream != nullptr ? stream : stderr; }

 private:
  std::FILE* stream = nullptr;
};

// Holds the decoded-frame cache's budget at no more than bytes for the scope's life.
class CacheBudgetScope {
 public:
  explicit CacheBudgetScope(size_t bytes)
      : previous(bmm::FrameCache().SetBudget(std::min(bytes, bmm::FrameCache().Budget()))) {}
  ~CacheBudgetScope() { bmm::FrameCache().SetBudget(previous); }
  CacheBudgetScope(const CacheBudgetScope&) = delete;
  CacheBudgetScope& operator=(const CacheBudgetScope&) = delete;

 private:
  size_t previous;
};

// Lets the shading threads copy the frames the render fetches from the decoded-frame cache for
// the scope's life: the fetch is on the calling thread, between fields, when they are idle.
class CacheCopyPoolScope {
 public:
  explicit CacheCopyPoolScope(TaskPool& pool) : previous(bmm::FrameCache().SetCopyPool(&pool)) {}
  ~CacheCopyPoolScope() { bmm::FrameCache().SetCopyPool(previous); }
  CacheCopyPoolScope(const CacheCopyPoolScope&) = delete;
  CacheCopyPoolScope& operator=(const CacheCopyPoolScope&) = delete;

 private:
  TaskPool* previous;
};

// Renders the frames with `threads` threads and writes them to output, leaving those that
// are complete already alone when skipComplete names their files. One thread: everything on
// this one. Otherwise the lines of each field are shaded on all of them, frames are encoded
// behind (image files on one encoder for each frame that the memory for frames in flight
// holds, a movie on one, in order), and the next frames of a sequence are decoded ahead.
// Every thread has ended when it returns.
RenderLoopResult RenderAll(Texmap& map, const RenderSettings& settings, int32_t tpf,
                           const FrameRange& frames, int threads, const RenderOutput& output,
                           const FramePattern* skipComplete,
                           const std::optional<PulldownLayout>& pulldown) {
  // Decoding holds the image libraries' standard error in a capture, from the decoders' threads
  // too; the progress bar draws on its own copy of the terminal's descriptor meanwhile.
  TerminalCopy terminal;
  RenderLoopOptions loop;
  loop.first = frames.first;
  loop.last = frames.last;
  loop.layout = output.Layout();
  loop.maxInFlight =
      FramesInFlight(FrameMemoryBytes(OutputFrameBytes(settings.width, settings.height,
                                                       loop.layout)),
                     kFramesInFlightBudget, threads);
  loop.encoderThreads =
      threads <= 1 ? 0 : output.IsMovie() ? 1 : static_cast<int>(loop.maxInFlight);
  if (skipComplete != nullptr) {
    loop.skip = [skipComplete](int64_t n) { return FrameFileComplete(skipComplete->Name(n)); };
  }
  auto writerFor = [&output](int64_t n) -> WriteBehindQueue::Writer {
    return [&output, n](const OutputPixels& pixels, std::string* error) {
      return output.Write(n, pixels, error);
    };
  };
  TaskPool shading(threads - 1);
  bmm::DecodeAheadScope decodeAhead(threads > 1 ? std::min(threads, kMostDecodersAhead) : 0);
  CacheBudgetScope cacheBudget(kRenderCacheBudget);
  CacheCopyPoolScope cacheCopies(shading);
  FieldRenderer renderer(map, settings, tpf, &shading);
  ProgressBar progress(terminal.Stream(),
                       pulldown ? VideoFrameCount(*pulldown) : frames.Count());
  RenderLoopResult rendered =
      pulldown ? RenderPulldownFrames(renderer, *pulldown, loop, writerFor, progress)
               : RenderFrames(renderer, loop, writerFor, progress);
  progress.Finish();
  return rendered;
}

// Empty when the render writes none of the files it reads (the scene, the map's image, its
// list and the list's images) and no two outputs share a file; otherwise the line that refuses.
std::string FindOutputCollision(const RenderOptions& options, const std::string& mapName,
                                const std::optional<FramePattern>& pattern,
                                const FrameRange& frames) {
  OutputCollisions files;
  if (!options.map.sceneFile.empty()) files.AddInput("the scene", options.map.sceneFile);
  if (bmm::IsImageListName(mapName)) {
    files.AddInput("the map's list", mapName);
    bmm::ImageList list;
    if (!bmm::ReadImageList(mapName, &list).Failed()) {
      for (const bmm::ImageListEntry& entry : list.entries) {
        files.AddInput("line " + std::to_string(entry.line) + "'s image of the map's list",
                       entry.file.string());
      }
    }
  } else {
    files.AddInput("the map's image", mapName);
  }
  std::string refused;
  if (!options.saveScene.empty()) {
    refused = files.CheckOutput("the saved scene", options.saveScene, true);
  }
  if (refused.empty() && IsMovieOutput(options.pattern)) {
    refused = files.CheckOutput("the movie", options.pattern, true);
  }
  for (int64_t n = frames.first; pattern && refused.empty() && n <= frames.last; ++n) {
    refused = files.CheckOutput("a frame's file", pattern->Name(n), false);
  }
  return refused;
}

// The frames in order, runs of consecutive ones as ranges: "3, 12-19".
std::string FrameList(const std::vector<int64_t>& frames) {
  std::string list;
  for (size_t i = 0; i < frames.size();) {
    size_t end = i;
    while (end + 1 < frames.size() && frames[end + 1] == frames[end] + 1) ++end;
    list += (list.empty() ? "" : ", ") + std::to_string(frames[i]);
    if (end > i) list += "-" + std::to_string(frames[end]);
    i = end + 1;
  }
  return list;
}

int RunRender(const Args& args) {
  RenderOptions options;
  OptionTable table;
  AddRenderOptions(table, options);
  if (std::optional<int> done = ReadCommandLine(kRenderCommand, table, args)) return *done;
  std::string error;
  std::optional<FramePattern> pattern;
  if (IsNullOutput(options.pattern)) {
    if (options.farm.AnyAsked()) {
      return Fail(kExitUserError, "--chunk, --skip-existing, --list-frames and --check-complete "
                                  "need image files; --out null writes none");
    }
  } else if (!IsMovieOutput(options.pattern)) {
    pattern = ParseOutputPattern(options.pattern, &error);
    if (!pattern) return Fail(kExitUserError, error);
  } else if (options.farm.AnyAsked()) {
    return Fail(kExitUserError, "--chunk, --skip-existing, --list-frames and --check-complete "
                                "need one image file per frame, not one movie: " +
                                    options.pattern);
  }

  // Listing frames and checking them need no field order: their footage is not studied.
  const bool listsOnly = options.farm.listFrames || options.farm.checkComplete;
  if (listsOnly && options.map.fieldOrder == kFieldOrderAuto) options.map.fieldOrder.reset();
  int status = kExitUserError;
  // --field-order auto and the field-order warning study the footage with the render's threads.
  FootageStudies studies(options.threads.value_or(0));
  std::unique_ptr<OpenedMap> opened = OpenMap(options.map, studies, &error, &status);
  if (!opened) return Fail(status, error);
  if (opened->Settings() == nullptr) return Fail(kExitUserError, "the map shows no image file");

  const int threads = options.threads.value_or(UsableProcessors());
  // The field-order warning studies the footage on threads of its own while the image is
  // probed here (with one thread, when it is asked for), and is printed before the render.
  std::future<std::string> warning;
  const std::optional<int32_t> order = options.farm.noFieldOrderWarning || listsOnly
                                           ? std::nullopt
                                           : MapFieldOrder(*opened->Map());
  if (order) {
    warning = std::async(threads > 1 ? std::launch::async : std::launch::deferred,
                         FieldOrderMismatchWarning, std::ref(studies), std::cref(kRenderCommand),
                         *order, std::string(opened->Settings()->GetMapName()));
  }
  ImageFacts facts;
  const bool probed = ProbeImage(opened->Settings()->GetMapName(), facts, &error);
  // Nothing is printed while the study runs: its reads hold standard error in a capture.
  const bool studied = warning.valid();
  const std::string warningLine = studied ? warning.get() : std::string();
  if (!probed) return Fail(kExitUserError, error);
  // The texture loads its footage in the render: the study's scan decides how its chroma is read.
  if (studied) ShareStudiedScan(studies, opened->Settings()->GetMapName());
  if (!warningLine.empty()) std::fprintf(stderr, "%s\n", warningLine.c_str());
  const int32_t tpf = GetTicksPerFrame();
  BitmapTextureInterface& mapSettings = *opened->Settings();
  FrameRange frames = options.frames.value_or(
      DefaultOutputRange(int64_t{facts.lastFrame} + 1, mapSettings.GetStartTime(),
                         mapSettings.GetPlaybackRate(), tpf));
  if (!CheckFrameTimes(frames, tpf, &error)) return Fail(kExitUserError, error);
  const std::optional<FrameRange> part = FramesOfThisTask(frames, options.farm);
  if (!part) {
    if (options.farm.listFrames) return kExitOk;
    std::printf("part %s of frames %lld-%lld is empty: nothing to render\n",
                FrameChunkName(*options.farm.chunk).c_str(),
                static_cast<long long>(frames.first), static_cast<long long>(frames.last));
    return kExitOk;
  }
  frames = *part;
  if (options.farm.listFrames) {
    ListFrameFiles(*pattern, frames);
    return kExitOk;
  }
  if (options.farm.checkComplete) return CheckFramesComplete(*pattern, frames);

  RenderSettings settings;
  ImageSize size = options.size.value_or(facts.size);
  settings.width = size.width;
  settings.height = size.height;
  settings.quad = options.quad.value_or(RenderQuad{0, 0, size.width, size.height});
  settings.fields = options.fields;
  // Pulldown renders whole film frames and lays their rows over the output's fields.
  std::optional<PulldownLayout> pulldown;
  int32_t outputTicksPerFrame = tpf;
  if (options.pulldownOut) {
    if (tpf % 5 != 0) {
      return Fail(kExitUserError, "--pulldown-out makes five output frames of four: the time "
                                  "line's ticks per frame (" + std::to_string(tpf) +
                                  ") must divide by 5");
    }
    pulldown = PulldownLayout{options.pulldownOut->cadence, options.pulldownOut->phase.value_or(0),
                              frames.first, frames.last,
                              options.fields == RenderFields::kOdd ? 1 : 0};
    settings.fields = RenderFields::kNone;
    outputTicksPerFrame = tpf / 5 * 4;
  }

  // With pulldown added, the output frames are the video frames the film frames fill.
  const FrameRange outputFrames =
      pulldown ? FrameRange{0, VideoFrameCount(*pulldown) - 1} : frames;
  if (std::string refused = FindOutputCollision(options, opened->Settings()->GetMapName(),
                                                 pattern, outputFrames);
      !refused.empty()) {
    return Fail(kExitUserError, refused);
  }
  if (!options.saveScene.empty() &&
      !scene::SaveScene(options.saveScene, opened->Roots(), tpf, &error, opened->Rate())) {
    return Fail(kExitUserError, error);
  }

  RenderOutputSettings outputSettings;
  outputSettings.out = options.pattern;
  outputSettings.codec = options.codec;
  outputSettings.codecOptions = options.codecOptions;
  outputSettings.pixelFormat = options.pixelFormat;
  outputSettings.depth = options.depth;
  outputSettings.movie.width = settings.width;
  outputSettings.movie.height = settings.height;
  outputSettings.movie.ticksPerFrame = outputTicksPerFrame;
  // Pulldown added fills five output frames for every four of the time line: 24000/1001 gives
  // 30000/1001.
  outputSettings.movie.frameRate = opened->Rate();
  if (pulldown && opened->Rate().num > 0) {
    if (std::optional<FrameRate> video = ReducedFrameRate(
            int64_t{opened->Rate().num} * 5, int64_t{opened->Rate().den} * 4)) {
      outputSettings.movie.frameRate = *video;
    }
  }
  outputSettings.movie.fields = options.fields;
  outputSettings.movie.threads = threads;
  RenderOutput output;
  if (!output.Open(outputSettings, &error)) return Fail(kExitUserError, error);
  if (std::string notice = output.Notice(); !notice.empty()) {
    std::fprintf(stderr, "minihost render: %s\n", notice.c_str());
  }
  RenderLoopResult rendered =
      RenderAll(*opened->Map(), settings, tpf, frames, threads, output,
                options.farm.skipExisting ? &*pattern : nullptr, pulldown);
  if (rendered.writeFailed) return Fail(kExitUserError, rendered.writeError);
  const std::vector<int64_t>& failedFrames = rendered.failedFrames;
  const std::string& firstFailure = rendered.firstFailure;
  const int64_t alreadyComplete = rendered.skipped;
  // A movie missing a frame is not the movie: it is abandoned, not put in place.
  const bool movieAbandoned = output.IsMovie() && !failedFrames.empty();
  if (!movieAbandoned && !output.Finish(&error)) return Fail(kExitUserError, error);
  const bool plain = opened->Map()->ClassID() == kPlainBitmapMapClassId;
  const std::string fields = NameOrNumber(RenderFieldsChoices(), options.fields);
  if (pulldown) {
    const int64_t videoFrames = VideoFrameCount(*pulldown);
    std::printf("pulldown out: %s from phase %d: film frames %lld-%lld in %lld frames 0-%lld\n",
                bmm::CadenceName(pulldown->cadence), pulldown->phase,
                static_cast<long long>(frames.first), static_cast<long long>(frames.last),
                static_cast<long long>(videoFrames), static_cast<long long>(videoFrames - 1));
    frames = FrameRange{0, videoFrames - 1};
  }
  // Frames left alone were not rendered: the count says what this run did, the range what it
  // covered.
  const int64_t renderedCount = frames.Count() - alreadyComplete;
  std::printf("rendered %s %s%lld-%lld at %dx%d, %s fps, fields %s, %s map: %s; %s\n",
              Counted(renderedCount, "frame").c_str(), alreadyComplete > 0 ? "of " : "",
              static_cast<long long>(frames.first), static_cast<long long>(frames.last),
              size.width, size.height, FrameRateText(opened->Rate()).c_str(), fields.c_str(),
              plain ? "plain" : "field", output.Describe().c_str(),
              failedFrames.empty() ? "every frame read"
                                   : ("frames not read: " + FrameList(failedFrames)).c_str());
  if (alreadyComplete > 0) {
    std::printf("left %s alone, already complete\n", Counted(alreadyComplete, "frame").c_str());
  }
  if (movieAbandoned) {
    return Fail(kExitUserError, firstFailure + "; " + options.pattern + " was not written");
  }
  if (!failedFrames.empty()) return Fail(kExitUserError, firstFailure);
  return kExitOk;
}

}  // namespace

const Command kRenderCommand = {
    "render", "(--map IMAGE | --scene FILE) --out PATTERN [options]",
    "render a map onto a quad, field by field, into one image per output frame or one movie",
    RunRender};

}  // namespace minihost::app
