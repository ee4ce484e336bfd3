// A movie file opened with libavformat, its best video stream chosen and that stream's decoder
// opened with libavcodec's threads. Reopening gives a demuxer at the start of the file and a
// decoder in its first state.
#pragma once

#include <filesystem>
#include <string>

#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/libav_handles.h"

namespace minihost::bmm {

struct MovieStream {
  FormatInput format;
  CodecContext decoder;
  int streamIndex = -1;

  AVStream* Stream() const { return format->streams[streamIndex]; }
};

// Opens file's best video stream and its decoder. Failures name the file.
BmmError OpenMovieStream(const std::filesystem::path& file, MovieStream* opened);

// The field order that the stream declares, as the container or the codec's headers give it.
DeclaredFieldOrder StreamFieldOrder(const AVCodecParameters& parameters);

// Reads file's header with libavformat only and answers the field order its video stream
// declares (unknown when the stream does not say, or the file cannot be opened).
DeclaredFieldOrder ProbeDeclaredFieldOrder(const std::filesystem::path& file);

}  // namespace minihost::bmm
