#include "minihost/app/commands/render_job.h"

#include <functional>
#include <future>
#include <string>

#include "host/ticks.h"
#include "minihost/analysis/footage_pulldown.h"
#include "minihost/app/commands.h"
#include "minihost/bmm/footage_probe.h"
#include "minihost/render/default_output_range.h"
#include "minihost/app/exit_status.h"
#include "minihost/app/map/footage_field_order.h"
#include "minihost/app/map/footage_scan.h"
#include "minihost/app/map/map_inputs.h"
#include "minihost/app/arguments/option_table.h"
#include "minihost/render/output_collisions.h"
#include "minihost/process/task_pool.h"
#include "minihost/render/render_farm.h"

namespace minihost::app {

namespace {

// The image the map shows, as a load finds it: its size and its last frame.
struct ImageFacts {
  ImageSize size;
  int32_t lastFrame = 0;
};

// The frames the map shows of its footage: the film frames where a pulldown registered for it
// removes one (footage_pulldown.h), else its video frames.
bool MapFrameCount(const char* name, const bmm::FootageProbe& probe, int64_t* frames,
                   std::string* error) {
  *frames = probe.frameCount;
  bmm::BmmError failure;
  std::optional<analysis::PulldownResolution> resolution =
      analysis::ResolvedFootagePulldown(name, &failure);
  if (failure.Failed()) {
    *error = failure.text;
    return false;
  }
  if (!resolution || resolution->segments.empty()) return true;
  const size_t film = bmm::FilmFramesOf(resolution->segments).size();
  if (film > 0) *frames = static_cast<int64_t>(film);
  return true;
}

// The map's image as its probe found it: it must be there with a readable header, and its
// size and frame range are the render's defaults. No frame is decoded here: a frame that cannot
// be decoded fails the render where the texture loads it, naming the file.
bool ProbeImage(const char* name, ImageFacts& facts, std::string* error) {
  if (name == nullptr || name[0] == '\0') {
    *error = "the map names no image";
    return false;
  }
  std::shared_ptr<const bmm::FootageProbe> probe;
  if (bmm::BmmError failure = bmm::ProbeFootage(name, &probe); failure.Failed()) {
    *error = failure.text;
    return false;
  }
  int64_t frames = 0;
  if (!MapFrameCount(name, *probe, &frames, error)) return false;
  facts.size = {probe->header.width, probe->header.height};
  facts.lastFrame = static_cast<int32_t>(frames - 1);
  return true;
}

// Every field time of the range must lie on the time line.
bool CheckFrameTimes(const FrameRange& frames, int32_t tpf, std::string* error) {
  if (FieldTime(frames.first, 0, tpf) && FieldTime(frames.last, 1, tpf)) return true;
  *error = "--frames " + std::to_string(frames.first) + "-" + std::to_string(frames.last) +
           " lies beyond the time line at " + std::to_string(tpf) + " ticks per frame";
  return false;
}

// Empty when the render writes none of the files it reads (the scene, the map's image, its
// list and the list's images) and no two outputs share a file; otherwise the line that refuses.
std::string FindOutputCollision(const RenderOptions& options, const std::string& mapName,
                                const std::optional<FramePattern>& pattern,
                                const FrameRange& frames) {
  OutputCollisions files;
  if (!options.map.sceneFile.empty()) files.AddInput("the scene", options.map.sceneFile);
  AddMapInputs(files, mapName);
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

// The output's kind: image files need a pattern with one conversion; the farm's options need
// one image file per frame.
std::optional<int> PlanOutputFiles(const RenderOptions& options, RenderJob* job) {
  std::string error;
  if (IsNullOutput(options.pattern)) {
    if (options.farm.AnyAsked()) {
      return ReportError(kRenderCommand, kExitUserError,
                         "--chunk, --skip-existing, --list-frames and --check-complete need "
                         "image files; --out null writes none");
    }
  } else if (!IsMovieOutput(options.pattern)) {
    job->pattern = ParseOutputPattern(options.pattern, &error);
    if (!job->pattern) return ReportError(kRenderCommand, kExitUserError, error);
  } else if (options.farm.AnyAsked()) {
    return ReportError(kRenderCommand, kExitUserError,
                       "--chunk, --skip-existing, --list-frames and --check-complete need one "
                       "image file per frame, not one movie: " +
                           options.pattern);
  }
  return std::nullopt;
}

// Opens the map and probes its image. The field-order warning studies the footage on threads
// of its own while the image is probed (with one thread, when it is asked for), and is printed
// here, before the render.
std::optional<int> OpenJobMap(RenderOptions& options, RenderJob* job, ImageFacts* facts) {
  // Listing frames and checking them need no field order: their footage is not studied.
  const bool listsOnly = options.farm.listFrames || options.farm.checkComplete;
  if (listsOnly && options.map.fieldOrder == kFieldOrderAuto) options.map.fieldOrder.reset();
  std::string error;
  int status = kExitUserError;
  // --field-order auto and the field-order warning study the footage with the render's threads.
  FootageStudies studies(options.threads.value_or(0));
  job->opened = OpenMap(options.map, studies, &error, &status);
  if (!job->opened) return ReportError(kRenderCommand, status, error);
  const OpenedMap& opened = *job->opened;
  if (opened.Settings() == nullptr) {
    return ReportError(kRenderCommand, kExitUserError, "the map shows no image file");
  }

  job->threads = options.threads.value_or(UsableProcessors());
  std::future<std::string> warning;
  const std::optional<int32_t> order = options.farm.noFieldOrderWarning || listsOnly
                                           ? std::nullopt
                                           : MapFieldOrder(*opened.Map());
  if (order) {
    warning = std::async(job->threads > 1 ? std::launch::async : std::launch::deferred,
                         FieldOrderMismatchWarning, std::ref(studies), std::cref(kRenderCommand),
                         *order, std::string(opened.Settings()->GetMapName()));
  }
  const bool probed = ProbeImage(opened.Settings()->GetMapName(), *facts, &error);
  // The warning is printed once the study is done, before anything the render prints.
  const bool studied = warning.valid();
  const std::string warningLine = studied ? warning.get() : std::string();
  if (!probed) return ReportError(kRenderCommand, kExitUserError, error);
  // The texture loads its footage in the render: the study's scan decides how its chroma is read.
  if (studied) {
    ShareStudiedScan(studies, opened.Settings()->GetMapName());
  } else if (options.farm.noFieldOrderWarning && !listsOnly && MapFieldOrder(*opened.Map())) {
    // A farm task studies nothing: the study its submission made, where one is kept, still
    // decides how the footage's chroma is read.
    ShareKeptScan(studies, opened.Settings()->GetMapName());
  }
  if (!warningLine.empty()) std::fprintf(stderr, "%s\n", warningLine.c_str());
  return std::nullopt;
}

// The time line's frames the job covers and this task's part of them. The farm's modes that
// render nothing (an empty part, --list-frames, --check-complete) end the command here.
std::optional<int> PlanFrames(const RenderOptions& options, const ImageFacts& facts,
                              RenderJob* job) {
  job->ticksPerFrame = GetTicksPerFrame();
  const int32_t tpf = job->ticksPerFrame;
  BitmapTextureInterface& mapSettings = *job->opened->Settings();
  const FrameRange frames = options.frames.value_or(
      DefaultOutputRange(int64_t{facts.lastFrame} + 1, mapSettings.GetStartTime(),
                         mapSettings.GetPlaybackRate(), tpf));
  std::string error;
  if (!CheckFrameTimes(frames, tpf, &error)) {
    return ReportError(kRenderCommand, kExitUserError, error);
  }
  const std::optional<FrameRange> part = FramesOfThisTask(frames, options.farm);
  if (!part) {
    if (options.farm.listFrames) return kExitOk;
    std::printf("part %s of frames %lld-%lld is empty: nothing to render\n",
                FrameChunkName(*options.farm.chunk).c_str(),
                static_cast<long long>(frames.first), static_cast<long long>(frames.last));
    return kExitOk;
  }
  job->frames = *part;
  if (options.farm.listFrames) {
    ListFrameFiles(*job->pattern, job->frames);
    return kExitOk;
  }
  if (options.farm.checkComplete) {
    return CheckFramesComplete(*job->pattern, job->frames) ? kExitOk : kExitUserError;
  }
  return std::nullopt;
}

// The renderer's settings. Pulldown renders whole film frames and lays their rows over the
// output's fields.
std::optional<int> PlanSettings(const RenderOptions& options, const ImageFacts& facts,
                                RenderJob* job) {
  job->size = options.size.value_or(facts.size);
  RenderSettings& settings = job->settings;
  settings.width = job->size.width;
  settings.height = job->size.height;
  settings.quad = options.quad.value_or(RenderQuad{0, 0, job->size.width, job->size.height});
  settings.fields = options.fields;
  if (!options.pulldownOut) return std::nullopt;
  const int32_t tpf = job->ticksPerFrame;
  if (tpf % 5 != 0) {
    return ReportError(kRenderCommand, kExitUserError,
                       "--pulldown-out makes five output frames of four: the time line's ticks "
                       "per frame (" + std::to_string(tpf) + ") must divide by 5");
  }
  job->pulldown = PulldownLayout{options.pulldownOut->cadence,
                                 options.pulldownOut->phase.value_or(0), job->frames.first,
                                 job->frames.last, options.fields == RenderFields::kOdd ? 1 : 0};
  settings.fields = RenderFields::kNone;
  return std::nullopt;
}

// Where the frames go, refused when an output would overwrite an input or another output.
std::optional<int> PlanOutput(const RenderOptions& options, RenderJob* job) {
  if (std::string refused = FindOutputCollision(options, job->opened->Settings()->GetMapName(),
                                                 job->pattern, job->OutputFrames());
      !refused.empty()) {
    return ReportError(kRenderCommand, kExitUserError, refused);
  }
  RenderOutputSettings& output = job->output;
  output.out = options.pattern;
  output.codec = options.codec;
  output.codecOptions = options.codecOptions;
  output.pixelFormat = options.pixelFormat;
  output.depth = options.depth;
  output.movie.width = job->settings.width;
  output.movie.height = job->settings.height;
  // Pulldown added fills five output frames for every four of the time line: 24000/1001 gives
  // 30000/1001.
  output.movie.ticksPerFrame = job->pulldown ? job->ticksPerFrame / 5 * 4 : job->ticksPerFrame;
  const FrameRate& rate = job->opened->Rate();
  output.movie.frameRate = rate;
  if (job->pulldown && rate.num > 0) {
    if (std::optional<FrameRate> video =
            ReducedFrameRate(int64_t{rate.num} * 5, int64_t{rate.den} * 4)) {
      output.movie.frameRate = *video;
    }
  }
  output.movie.fields = options.fields;
  output.movie.threads = job->threads;
  return std::nullopt;
}

}  // namespace

FrameRange RenderJob::OutputFrames() const {
  return pulldown ? FrameRange{0, VideoFrameCount(*pulldown) - 1} : frames;
}

std::optional<int> PlanRenderJob(RenderOptions& options, RenderJob* job) {
  ImageFacts facts;
  if (std::optional<int> done = PlanOutputFiles(options, job)) return done;
  if (std::optional<int> done = OpenJobMap(options, job, &facts)) return done;
  if (std::optional<int> done = PlanFrames(options, facts, job)) return done;
  if (std::optional<int> done = PlanSettings(options, facts, job)) return done;
  if (std::optional<int> done = PlanOutput(options, job)) return done;
  job->skipExisting = options.farm.skipExisting;
  job->saveScene = options.saveScene;
  return std::nullopt;
}

}  // namespace minihost::app
