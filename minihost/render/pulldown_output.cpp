#include "minihost/render/pulldown_output.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace minihost {
namespace {

// The film frame of the infinite cadence at cycle position q (from 0): four in every ten fields.
int64_t FilmAtPosition(bmm::Cadence cadence, int64_t q) {
  const std::vector<int>& starts = bmm::FilmFrameStarts(cadence);
  const int64_t inCycle = q % bmm::kCadenceFields;
  const int64_t before = std::count_if(starts.begin(), starts.end(),
                                       [inCycle](int start) { return start <= inCycle; });
  return q / bmm::kCadenceFields * bmm::kCadenceFilmFrames + before - 1;
}

// One rendered film frame, kept while the video frames that show it are made.
struct RenderedFilm {
  int64_t film = -1;
  OutputPixels pixels;
  FrameResult result;
};

}  // namespace

int64_t FilmFrameOfField(const PulldownLayout& layout, int64_t field) {
  const int64_t start = 2 * int64_t{layout.phase};
  const int64_t film = layout.firstFilmFrame + FilmAtPosition(layout.cadence, start + field) -
                       FilmAtPosition(layout.cadence, start);
  return std::min(film, layout.lastFilmFrame);
}

int64_t VideoFrameCount(const PulldownLayout& layout) {
  if (layout.lastFilmFrame < layout.firstFilmFrame) return 0;
  // The fields up to the last film frame's last: each film frame holds two or three.
  const int64_t start = 2 * int64_t{layout.phase};
  const int64_t films = layout.lastFilmFrame - layout.firstFilmFrame + 1;
  const int64_t first = FilmAtPosition(layout.cadence, start);
  int64_t fields = films / bmm::kCadenceFilmFrames * bmm::kCadenceFields;
  while (FilmAtPosition(layout.cadence, start + fields) - first < films) ++fields;
  return (fields + 1) / 2;
}

RenderLoopResult RenderPulldownFrames(
    FieldRenderer& wholeFrames, const PulldownLayout& layout, const RenderLoopOptions& options,
    const std::function<WriteBehindQueue::Writer(int64_t)>& writerFor, ProgressBar& progress) {
  RenderLoopResult result;
  FramesToWrite frames(options, result, progress);
  // A video frame shows at most two film frames, and the next one shows the later of them or
  // the one after it: two rendered film frames are all that is kept.
  RenderedFilm kept[2];
  auto filmFrame = [&](int64_t film) -> RenderedFilm& {
    for (RenderedFilm& rendered : kept) {
      if (rendered.film == film) return rendered;
    }
    RenderedFilm& older = kept[0].film < kept[1].film ? kept[0] : kept[1];
    older.film = film;
    older.result = wholeFrames.RenderFrame(film, older.pixels, options.layout);
    return older;
  };
  const int64_t videoFrames = VideoFrameCount(layout);
  for (int64_t n = 0; n < videoFrames && !result.writeFailed; ++n) {
    OutputPixels pixels;
    if (!frames.NextPixels(&pixels)) break;
    const RenderedFilm& first = filmFrame(FilmFrameOfField(layout, 2 * n));
    const RenderedFilm& second = filmFrame(FilmFrameOfField(layout, 2 * n + 1));
    pixels.Resize(first.pixels.Width(), first.pixels.Height(), first.pixels.Layout());
    for (int y = 0; y < pixels.Height(); ++y) {
      const RenderedFilm& from = (y % 2 == layout.firstFieldParity) ? first : second;
      std::memcpy(pixels.Row(y), from.pixels.Row(y), pixels.RowBytes());
    }
    for (const RenderedFilm* shown : {&first, &second}) {
      if (!shown->result.Failed()) continue;
      if (result.failedFrames.empty() || result.failedFrames.back() != n) {
        result.failedFrames.push_back(n);
      }
      if (result.firstFailure.empty()) result.firstFailure = shown->result.text;
    }
    frames.Push(std::move(pixels), writerFor(n));
  }
  frames.Finish();
  return result;
}

}  // namespace minihost
