// What a movie's video stream is, as FFmpeg's tools describe it: codec, pixel format, depth,
// channels and duration (its frame rate: footage_rate.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "minihost/bmm/bmm_error.h"
#include "minihost/core/frame_rate.h"

namespace minihost::bmm {

struct MovieStream;

struct MovieFacts {
  std::string codec;        // the decoder's short name: "prores", "ffv1", "mpeg2video"
  std::string pixelFormat;  // "yuv422p10le"; empty when the stream names none
  int depth = 0;            // bits of the first component; 0 when unknown
  int channels = 0;         // components of the pixel format (3 for YUV, 4 with alpha)
  std::optional<double> duration;    // seconds, the stream's else the container's
};

// Opens file's best video stream (no frame is decoded) and describes it; failures name the file.
BmmError ProbeMovieFacts(const std::filesystem::path& file, MovieFacts* facts);

// The same of a stream already open, and the rate FFmpeg's own tools take for it (the
// container's and the codec's declarations weighed as they weigh them); none when it declares
// none.
MovieFacts DescribeMovieStream(const MovieStream& movie);
std::optional<FrameRate> DeclaredMovieRate(const MovieStream& movie);

}  // namespace minihost::bmm
