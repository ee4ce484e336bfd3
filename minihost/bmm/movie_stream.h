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

// How many threads each movie decoder uses from now on: 0 (the default) one per processor, up
// to eight; 1 decodes on the calling thread alone, so that a run reproduces exactly.
void SetMovieDecoderThreads(int count);

// Opens file's best video stream and its decoder. Failures name the file.
BmmError OpenMovieStream(const std::filesystem::path& file, MovieStream* opened);

// The field order that the stream declares, as the container or the codec's headers give it.
DeclaredFieldOrder StreamFieldOrder(const AVCodecParameters& parameters);

// Whether the codec's frames say themselves whether they are interlaced (MPEG-2, H.264, DV,
// ProRes and others). For other codecs the stream's declared field order decides.
bool CodecSignalsInterlacing(AVCodecID codec);

// The field order of a stream that declares none, from its first decoded frame: the frame's
// own flags where the codec gives them, otherwise unknown.
DeclaredFieldOrder FrameFieldOrder(const AVFrame& frame, AVCodecID codec);

// Opens file and answers the field order its video stream declares: the stream's own, else the
// first frame's (DV declares its order only in its frames). Unknown when neither says, or the
// file cannot be opened.
DeclaredFieldOrder ProbeDeclaredFieldOrder(const std::filesystem::path& file);

}  // namespace minihost::bmm
