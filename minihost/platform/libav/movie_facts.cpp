/*
 * Gathers what a movie declares about itself from its stream parameters. Probing opens a stream of
 * its own for the description, while a caller that already holds an open one asks for its rate or
 * facts directly.
 */
#include "minihost/bmm/movie_facts.h"

#include <cstdint>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "minihost/bmm/movie_stream.h"

namespace minihost::bmm {

// The result is cleared first, so a failed open leaves defaults, not facts of an earlier movie.
BmmError ProbeMovieFacts(const std::filesystem::path& file, MovieFacts* facts) {
  *facts = {};
  MovieStream movie;
  if (BmmError error = OpenMovieStream(file, &movie); error.Failed()) return error;
  *facts = DescribeMovieStream(movie);
  return BmmError::Ok();
}

std::optional<FrameRate> DeclaredMovieRate(const MovieStream& movie) {
  // With no frame given, the guess rests on the stream's own rates; an unknown rate comes back as
  // 0/1.
  const AVRational rate = av_guess_frame_rate(movie.format.get(), movie.Stream(), nullptr);
  return ReducedFrameRate(rate.num, rate.den);
}

MovieFacts DescribeMovieStream(const MovieStream& movie) {
  MovieFacts result;
  MovieFacts* facts = &result;
  const AVStream& stream = *movie.Stream();
  const AVCodecParameters& parameters = *stream.codecpar;
  if (const AVCodecDescriptor* codec = avcodec_descriptor_get(parameters.codec_id)) {
    facts->codec = codec->name;
  }
  const auto format = static_cast<AVPixelFormat>(parameters.format);
  if (const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(format)) {
    facts->pixelFormat = pixels->name;
    facts->channels = pixels->nb_components;
    // Depth is the first component's alone: yuv420p10 gives 3 channels and depth 10.
    facts->depth = pixels->nb_components > 0 ? pixels->comp[0].depth : 0;
  }
  // Stream durations count time base units, so 90000 at 1/30000 is 3 seconds; the container's, the
  // fallback, count microseconds. With neither positive, the default stays.
  if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0) {
    facts->duration = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
  } else if (movie.format->duration != AV_NOPTS_VALUE && movie.format->duration > 0) {
    facts->duration = static_cast<double>(movie.format->duration) / AV_TIME_BASE;
  }
  return result;
}

}  // namespace minihost::bmm
