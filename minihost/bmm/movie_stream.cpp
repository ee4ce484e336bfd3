#include "minihost/bmm/movie_stream.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace minihost::bmm {
namespace {

// Decoder threads: one per processor, up to a number past which a frame-threaded decoder only
// holds more frames in flight without decoding faster.
constexpr unsigned kMaxDecoderThreads = 8;

int DecoderThreads() {
  unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<int>(std::min(processors, kMaxDecoderThreads));
}

// FFmpeg's own messages stay quiet: a damaged movie is reported once, by the reader, in one line
// that names the file and the frame.
void QuietLibraries() {
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
}

BmmError OpenFormat(const std::filesystem::path& file, FormatInput* opened) {
  QuietLibraries();
  AVFormatContext* raw = nullptr;
  int code = avformat_open_input(&raw, file.string().c_str(), nullptr, nullptr);
  if (code < 0) {
    return FileError(kBmmBadFile, file.string(),
                     "not a movie that can be read: " + AvErrorText(code));
  }
  FormatInput format(raw);
  code = avformat_find_stream_info(format.get(), nullptr);
  if (code < 0) {
    return FileError(kBmmBadFile, file.string(),
                     "damaged movie, its streams cannot be read: " + AvErrorText(code));
  }
  *opened = std::move(format);
  return BmmError::Ok();
}

}  // namespace

BmmError OpenMovieStream(const std::filesystem::path& file, MovieStream* opened) {
  MovieStream movie;
  if (BmmError error = OpenFormat(file, &movie.format); error.Failed()) return error;
  const AVCodec* codec = nullptr;
  movie.streamIndex = av_find_best_stream(movie.format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (movie.streamIndex == AVERROR_DECODER_NOT_FOUND) {
    return FileError(kBmmUnsupported, file.string(), "no decoder for the movie's video codec");
  }
  if (movie.streamIndex < 0) {
    return FileError(kBmmBadFile, file.string(), "the movie has no video stream");
  }
  // Only the chosen stream is demuxed further.
  for (unsigned i = 0; i < movie.format->nb_streams; ++i) {
    if (static_cast<int>(i) != movie.streamIndex) movie.format->streams[i]->discard = AVDISCARD_ALL;
  }
  movie.decoder.reset(avcodec_alloc_context3(codec));
  if (!movie.decoder) return FileError(kBmmNoMemory, file.string(), "out of memory");
  int code = avcodec_parameters_to_context(movie.decoder.get(), movie.Stream()->codecpar);
  if (code < 0) {
    return FileError(kBmmBadFile, file.string(), "bad video parameters: " + AvErrorText(code));
  }
  movie.decoder->thread_count = DecoderThreads();
  movie.decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  movie.decoder->pkt_timebase = movie.Stream()->time_base;
  code = avcodec_open2(movie.decoder.get(), codec, nullptr);
  if (code < 0) {
    return FileError(kBmmUnsupported, file.string(),
                     "the video decoder cannot be opened: " + AvErrorText(code));
  }
  *opened = std::move(movie);
  return BmmError::Ok();
}

DeclaredFieldOrder StreamFieldOrder(const AVCodecParameters& parameters) {
  // The order in which the fields are shown is the order in which they were recorded.
  switch (parameters.field_order) {
    case AV_FIELD_PROGRESSIVE:
      return DeclaredFieldOrder::kProgressive;
    case AV_FIELD_TT:
    case AV_FIELD_BT:
      return DeclaredFieldOrder::kEven;
    case AV_FIELD_BB:
    case AV_FIELD_TB:
      return DeclaredFieldOrder::kOdd;
    default:
      return DeclaredFieldOrder::kUnknown;
  }
}

DeclaredFieldOrder ProbeDeclaredFieldOrder(const std::filesystem::path& file) {
  FormatInput format;
  if (OpenFormat(file, &format).Failed()) return DeclaredFieldOrder::kUnknown;
  int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream < 0) return DeclaredFieldOrder::kUnknown;
  return StreamFieldOrder(*format->streams[stream]->codecpar);
}

}  // namespace minihost::bmm
