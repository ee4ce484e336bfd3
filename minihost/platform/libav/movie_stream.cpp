#include "minihost/bmm/movie_stream.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "minihost/process/task_pool.h"

namespace minihost::bmm {
namespace {

// Decoder threads: one per processor, up to a number past which a frame-threaded decoder only
// holds more frames in flight without decoding faster.
constexpr int kMaxDecoderThreads = 8;

std::atomic<int> chosenThreads{0};

int DecoderThreads() {
  if (int chosen = chosenThreads.load(); chosen > 0) return chosen;
  // The processors this process may run on, not the machine's: threads beyond them only take
  // turns, each holding frames of its own.
  return std::min(UsableProcessors(), kMaxDecoderThreads);
}

BmmError OpenFormat(const std::filesystem::path& file, FormatInput* opened) {
  // A damaged movie is reported once, by the reader, in one line that names the file and frame.
  QuietLibav();
  AVFormatContext* raw = nullptr;
  // The name is a file's, whatever it looks like: FFmpeg would take "concat:", "pipe:" or a
  // URL at its start as a protocol, and a playlist inside a file may name further inputs. Only
  // the file protocol is allowed, for the movie and for anything its format opens.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  std::error_code ignored;
  const std::string url = "file:" + std::filesystem::absolute(file, ignored).string();
  int code = avformat_open_input(&raw, url.c_str(), nullptr, &options);
  av_dict_free(&options);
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

void SetMovieDecoderThreads(int count) { chosenThreads.store(std::max(0, count)); }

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
  // The two letters name the field coded first and the field shown first, but writers do not
  // agree on which letter is which: FFmpeg's command line writes tb for a top-field-first frame
  // and bt for a bottom-field-first one (tt and bb only for MJPEG), and so do the .mkv and .mov
  // files it makes, whatever the codec. The first letter is taken as the field recorded first,
  // which reads FFmpeg's files and every file tagged tt or bb (ours among them) alike.
  switch (parameters.field_order) {
    case AV_FIELD_PROGRESSIVE:
      return DeclaredFieldOrder::kProgressive;
    case AV_FIELD_TT:
    case AV_FIELD_TB:
      return DeclaredFieldOrder::kEven;
    case AV_FIELD_BB:
    case AV_FIELD_BT:
      return DeclaredFieldOrder::kOdd;
    default:
      return DeclaredFieldOrder::kUnknown;
  }
}

bool CodecSignalsInterlacing(AVCodecID codec) {
  switch (codec) {
    case AV_CODEC_ID_MPEG1VIDEO:
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC:
    case AV_CODEC_ID_DVVIDEO:
    case AV_CODEC_ID_PRORES:
    case AV_CODEC_ID_DNXHD:
    case AV_CODEC_ID_VC1:
    case AV_CODEC_ID_MJPEG:
      return true;
    default:
      return false;
  }
}

DeclaredFieldOrder FrameFieldOrder(const AVFrame& frame, AVCodecID codec) {
  if (frame.interlaced_frame) {
    return frame.top_field_first ? DeclaredFieldOrder::kEven : DeclaredFieldOrder::kOdd;
  }
  return CodecSignalsInterlacing(codec) ? DeclaredFieldOrder::kProgressive
                                        : DeclaredFieldOrder::kUnknown;
}

DeclaredFieldOrder CombinedFieldOrder(DeclaredFieldOrder frame, DeclaredFieldOrder stream) {
  // An interlaced frame says which field it holds first where it is coded; a frame coded whole
  // may still hold woven fields (ProRes and MPEG-2 coded frame by frame), which the stream's
  // order then tells.
  if (frame == DeclaredFieldOrder::kEven || frame == DeclaredFieldOrder::kOdd) return frame;
  if (stream != DeclaredFieldOrder::kUnknown) return stream;
  return frame;
}

bool FirstFrameMayDeclare(const AVCodecParameters& parameters) {
  return CodecSignalsInterlacing(parameters.codec_id) ||
         StreamFieldOrder(parameters) == DeclaredFieldOrder::kUnknown;
}

DeclaredFieldOrder ProbeDeclaredFieldOrder(const std::filesystem::path& file) {
  MovieStream movie;
  if (OpenMovieStream(file, &movie).Failed()) return DeclaredFieldOrder::kUnknown;
  const AVCodecParameters& parameters = *movie.Stream()->codecpar;
  const DeclaredFieldOrder stream = StreamFieldOrder(parameters);
  if (!FirstFrameMayDeclare(parameters)) return stream;
  PacketPtr packet(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  if (!packet || !frame) return stream;
  bool draining = false;
  for (;;) {
    int code = avcodec_receive_frame(movie.decoder.get(), frame.get());
    if (code == 0) return CombinedFieldOrder(FrameFieldOrder(*frame, parameters.codec_id), stream);
    if (code != AVERROR(EAGAIN) || draining) return stream;
    if (av_read_frame(movie.format.get(), packet.get()) < 0) {
      avcodec_send_packet(movie.decoder.get(), nullptr);
      draining = true;
      continue;
    }
    if (packet->stream_index == movie.streamIndex) {
      avcodec_send_packet(movie.decoder.get(), packet.get());
    }
    av_packet_unref(packet.get());
  }
}

}  // namespace minihost::bmm
