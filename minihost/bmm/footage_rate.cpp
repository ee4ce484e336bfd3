#include "minihost/bmm/footage_rate.h"

#if !defined(_WIN32)
// Movies are read through FFmpeg's libraries, which the Windows build does not have.
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/movie_facts.h"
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
  return DeclaredMovieRate(movie);
#endif
}

}  // namespace minihost::bmm
