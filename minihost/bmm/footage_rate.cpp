#include "minihost/bmm/footage_rate.h"

#if !defined(_WIN32)
// Movies are read through FFmpeg's libraries, which the Windows build does not have.
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/movie_stream.h"
#endif

namespace minihost::bmm {

std::optional<FrameRate> FootageFrameRate(const std::filesystem::path& file) {
#if defined(_WIN32)
  (void)file;
  return std::nullopt;
#else
  if (!IsMovieName(file)) return std::nullopt;
  MovieStream movie;
  if (OpenMovieStream(file, &movie).Failed()) return std::nullopt;
  // The rate FFmpeg's own tools take for the stream: the container's and the codec's
  // declarations weighed as they weigh them.
  const AVRational rate = av_guess_frame_rate(movie.format.get(), movie.Stream(), nullptr);
  return ReducedFrameRate(rate.num, rate.den);
#endif
}

}  // namespace minihost::bmm
