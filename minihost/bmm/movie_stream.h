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

// How many threads each movie decoder uses from now on: 0 (the default) one per processor the
// process may run on (its affinity), up to eight; 1 decodes on the calling thread alone, so
// that a run reproduces exactly.
void SetMovieDecoderThreads(int count);

// Opens file's best video stream and its decoder. Failures name the file.
BmmError OpenMovieStream(const std::filesystem::path& file, MovieStream* opened);

// The field order that the stream declares, as the container or the codec's headers give it:
// tt and tb even (top field first), bb and bt odd, as FFmpeg's tools write them.
DeclaredFieldOrder StreamFieldOrder(const AVCodecParameters& parameters);

// Whether the codec's frames say themselves whether they are interlaced (MPEG-2, H.264, DV,
// ProRes and others). For other codecs the stream's declared field order decides.
bool CodecSignalsInterlacing(AVCodecID codec);

// What one decoded frame's own flags say: even or odd for an interlaced frame, progressive for
// a frame of a codec that would flag interlacing, otherwise unknown.
DeclaredFieldOrder FrameFieldOrder(const AVFrame& frame, AVCodecID codec);

// The declared order from the most specific source: an interlaced frame's own flags, else the
// stream's order, else what the frame says (progressive or unknown).
DeclaredFieldOrder CombinedFieldOrder(DeclaredFieldOrder frame, DeclaredFieldOrder stream);

// Whether the first decoded frame can tell more than the stream: its codec flags interlacing,
// or the stream declares nothing.
bool FirstFrameMayDeclare(const AVCodecParameters& parameters);

// Opens file and answers the field order its video stream declares (CombinedFieldOrder of its
// first frame and its stream; DV declares its order only in its frames). Unknown when neither
// says, or the file cannot be opened.
DeclaredFieldOrder ProbeDeclaredFieldOrder(const std::filesystem::path& file);

}  // namespace minihost::bmm
