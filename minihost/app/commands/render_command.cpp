// minihost render: renders a quad textured with a map into one image per output frame, field
// by field (or whole frames), and prints one summary line. The command reads its options,
// plans the job (render_job.h), runs it and reports what it did.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "minihost/app/commands.h"
#include "minihost/app/counted_noun.h"
#include "minihost/app/exit_status.h"
#include "minihost/app/arguments/option_table.h"
#include "minihost/app/commands/render_job.h"
#include "minihost/app/commands/render_options.h"
#include "minihost/process/task_pool.h"
#include "minihost/plainmap/plain_bitmap_map.h"
#include "minihost/render/field_renderer.h"
#include "minihost/render/frame_pattern.h"
#include "minihost/render/frame_image_writer.h"
#include "minihost/render/progress_bar.h"
#include "minihost/render/pulldown_output.h"
#include "minihost/render/render_farm.h"
#include "minihost/render/render_loop.h"
#include "minihost/render/render_resources.h"
#include "minihost/render/render_output.h"
#include "minihost/scene/scene_file.h"

namespace minihost::app {

namespace {

// Memory for rendered frames in flight (converted, being encoded or waiting for it): twelve
// 1920 x 1080 frames of 8-bit RGBA (10 MiB each in whole 2 MiB blocks), six of 16-bit. More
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
// From this many threads on, the cache holds the frame shown and kLargeFramesAhead more however
// large the frames: 2160p frames (64 MiB each, none of which the budget of bytes would keep)
// are then decoded ahead too, instead of on the render's thread while the others wait. Two
// ahead took 2160p 16-bit renders on five cores from about 1.7 s to 1.5 s; four took more
// memory (some 130 MiB) for no more speed. Fewer threads leave such frames to the render's
// thread: there the memory they would take (FFmpeg's whole peak is some 620 MiB on two cores)
// costs more than the decodes they would overlap.
constexpr int kThreadsForLargeFramesAhead = 3;
constexpr size_t kLargeFramesAhead = 2;

// The frames the cache holds at least during a render with `threads` threads.
size_t CacheFramesAtLeast(int threads) {
  return threads < kThreadsForLargeFramesAhead ? 0 : kLargeFramesAhead + 1;
}

// From kThreadsForLargeFramesAhead threads on, this many frames may be in flight (each with its
// encoder) however large they are: two encoders, all that the budget of bytes gives 64 MiB
// frames (2160p, 16 bits), left a render on five threads waiting for them; three took it from
// about 2.1 s to 1.7 s (paired runs) for some 150 MiB more.
constexpr size_t kLeastFramesInFlight = 3;

size_t LeastFramesInFlight(int threads) {
  return threads < kThreadsForLargeFramesAhead
             ? 1
             : std::min(kLeastFramesInFlight, static_cast<size_t>(threads));
}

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
  RenderLoopOptions loop;
  loop.first = frames.first;
  loop.last = frames.last;
  loop.layout = output.Layout();
  loop.maxInFlight = std::max(
      FramesInFlight(FrameMemoryBytes(OutputFrameBytes(settings.width, settings.height,
                                                       loop.layout)),
                     kFramesInFlightBudget, threads),
      LeastFramesInFlight(threads));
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
  RenderResources resources(
      {threads, kMostDecodersAhead, kRenderCacheBudget, CacheFramesAtLeast(threads)});
  FieldRenderer renderer(map, settings, tpf, &resources.Shading());
  ProgressBar progress(stderr,
                       pulldown ? VideoFrameCount(*pulldown) : frames.Count());
  RenderLoopResult rendered =
      pulldown ? RenderPulldownFrames(renderer, *pulldown, loop, writerFor, progress)
               : RenderFrames(renderer, loop, writerFor, progress);
  progress.Finish();
  return rendered;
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

// Writes the scene beside the output when asked, opens the output and renders the job into
// it. Answers the exit status when the output could not be written; a movie missing a frame
// is abandoned, not put in place.
std::optional<int> RunRenderJob(const RenderJob& job, RenderOutput& output,
                                RenderLoopResult* rendered) {
  std::string error;
  if (!job.saveScene.empty() && !scene::SaveScene(job.saveScene, job.opened->Roots(),
                                                  job.ticksPerFrame, &error, job.opened->Rate())) {
    return ReportError(kRenderCommand, kExitUserError, error);
  }
  if (!output.Open(job.output, &error)) return ReportError(kRenderCommand, kExitUserError, error);
  if (std::string notice = output.Notice(); !notice.empty()) {
    std::fprintf(stderr, "minihost render: %s\n", notice.c_str());
  }
  *rendered = RenderAll(*job.opened->Map(), job.settings, job.ticksPerFrame, job.frames,
                        job.threads, output, job.skipExisting ? &*job.pattern : nullptr,
                        job.pulldown);
  if (rendered->writeFailed) {
    return ReportError(kRenderCommand, kExitUserError, rendered->writeError);
  }
  const bool movieAbandoned = output.IsMovie() && !rendered->failedFrames.empty();
  if (!movieAbandoned && !output.Finish(&error)) {
    return ReportError(kRenderCommand, kExitUserError, error);
  }
  return std::nullopt;
}

// Prints what the render did: the pulldown laid out, the frames rendered and those left alone.
// Answers the exit status: a frame not read fails the command, naming the first.
int ReportRender(const RenderJob& job, const RenderOutput& output,
                 const RenderLoopResult& rendered) {
  const std::vector<int64_t>& failedFrames = rendered.failedFrames;
  const int64_t alreadyComplete = rendered.skipped;
  const bool plain = job.opened->Map()->ClassID() == kPlainBitmapMapClassId;
  const std::string fields = NameOrNumber(RenderFieldsChoices(), job.output.movie.fields);
  if (job.pulldown) {
    const int64_t videoFrames = VideoFrameCount(*job.pulldown);
    std::printf("pulldown out: %s from phase %d: film frames %lld-%lld in %lld frames 0-%lld\n",
                bmm::CadenceName(job.pulldown->cadence), job.pulldown->phase,
                static_cast<long long>(job.frames.first), static_cast<long long>(job.frames.last),
                static_cast<long long>(videoFrames), static_cast<long long>(videoFrames - 1));
  }
  // Frames left alone were not rendered: the count says what this run did, the range what it
  // covered.
  const FrameRange frames = job.OutputFrames();
  const int64_t renderedCount = frames.Count() - alreadyComplete;
  std::printf("rendered %s %s%lld-%lld at %dx%d, %s fps, fields %s, %s map: %s; %s\n",
              Counted(renderedCount, "frame").c_str(), alreadyComplete > 0 ? "of " : "",
              static_cast<long long>(frames.first), static_cast<long long>(frames.last),
              job.size.width, job.size.height, FrameRateText(job.opened->Rate()).c_str(),
              fields.c_str(), plain ? "plain" : "field", output.Describe().c_str(),
              failedFrames.empty() ? "every frame read"
                                   : ("frames not read: " + FrameList(failedFrames)).c_str());
  if (alreadyComplete > 0) {
    std::printf("left %s alone, already complete\n", Counted(alreadyComplete, "frame").c_str());
  }
  if (output.IsMovie() && !failedFrames.empty()) {
    return ReportError(kRenderCommand, kExitUserError,
                       rendered.firstFailure + "; " + job.output.out + " was not written");
  }
  if (!failedFrames.empty()) {
    return ReportError(kRenderCommand, kExitUserError, rendered.firstFailure);
  }
  return kExitOk;
}

int RunRender(const Args& args) {
  RenderOptions options;
  OptionTable table;
  AddRenderOptions(table, options);
  if (std::optional<int> done = ReadCommandLine(kRenderCommand, table, args)) return *done;
  RenderJob job;
  if (std::optional<int> done = PlanRenderJob(options, &job)) return *done;
  RenderOutput output;
  RenderLoopResult rendered;
  if (std::optional<int> done = RunRenderJob(job, output, &rendered)) return *done;
  return ReportRender(job, output, rendered);
}

}  // namespace

const Command kRenderCommand = {
    "render", "(--map IMAGE | --scene FILE) --out PATTERN [options]",
    "render a map onto a quad, field by field, into one image per output frame or one movie",
    RunRender};

}  // namespace minihost::app
