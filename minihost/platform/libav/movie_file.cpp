#include "minihost/bmm/movie_file.h"

#include <algorithm>
#include <cmath>
#include <utility>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/image_limits.h"
#include "minihost/bmm/movie_facts.h"

namespace minihost::bmm {
namespace {

namespace fs = std::filesystem;

// How many times a seek that lands after the key frame it aimed at is tried again from an
// earlier key frame before the reader goes back to the start of the file.
constexpr int kSeekAttempts = 3;

// The timestamp a frame is known by in the index: its presentation time, else its best guess.
int64_t FrameTime(const AVFrame& frame) {
  return frame.pts != AV_NOPTS_VALUE ? frame.pts : frame.best_effort_timestamp;
}

int64_t PacketTime(const AVPacket& packet) {
  return packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
}

BmmError CheckFrameSize(const std::string& file, int width, int height) {
  if (width <= 0 || height <= 0) return FileError(kBmmBadFile, file, "the movie declares no pixels");
  int64_t pixels = int64_t{width} * height;
  if (width > kMaxImageSide || height > kMaxImageSide || pixels > kMaxImagePixels) {
    return FileError(kBmmTooLarge, file,
                     "declared size " + std::to_string(width) + " x " + std::to_string(height) +
                         " exceeds the limit of " + std::to_string(kMaxImageSide) +
                         " on a side and " + std::to_string(kMaxImagePixels) + " pixels");
  }
  return BmmError::Ok();
}

}  // namespace

MovieFile::MovieFile(fs::path file)
    : path(std::move(file)), decoded(av_frame_alloc()), packet(av_packet_alloc()) {}

MovieFile::~MovieFile() = default;

BmmError MovieFile::Failure(BitmapStatus status, const std::string& reason) const {
  return FileError(status, path.string(), reason);
}

BmmError MovieFile::FrameFailure(int64_t frame, const std::string& reason) const {
  return Failure(kBmmBadFile, "frame " + std::to_string(frame) + " " + reason);
}

BmmError MovieFile::Open(const fs::path& file, std::unique_ptr<MovieFile>* opened) {
  opened->reset();
  FileStamp stamp;
  if (BmmError error = CheckReadableFile(file, &stamp); error.Failed()) return error;
  if (stamp.size == 0) return FileError(kBmmBadFile, file.string(), "empty file");
  std::unique_ptr<MovieFile> result(new MovieFile(file));
  if (!result->decoded || !result->packet) {
    return FileError(kBmmNoMemory, file.string(), "out of memory");
  }
  MovieStream& movie = result->movie;
  if (BmmError error = OpenMovieStream(file, &movie); error.Failed()) return error;
  const AVCodecParameters& parameters = *movie.Stream()->codecpar;
  if (BmmError error = CheckFrameSize(file.string(), parameters.width, parameters.height);
      error.Failed()) {
    return error;
  }
  ImageHeader& header = result->header;
  header.width = parameters.width;
  header.height = parameters.height;
  header.movie = true;
  header.fieldOrder = StreamFieldOrder(parameters);
  // Read with the header, so that what the stream declares is learnt from this one open.
  header.frameRate = DeclaredMovieRate(movie);
  header.stream = DescribeMovieStream(movie);
  const AVPixFmtDescriptor* format =
      av_pix_fmt_desc_get(static_cast<AVPixelFormat>(parameters.format));
  header.hasAlpha = format != nullptr && (format->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
  result->codecSignalsInterlacing = CodecSignalsInterlacing(parameters.codec_id);
  if (BmmError error = IndexMovie(file.string(), &movie, &result->index); error.Failed()) {
    return error;
  }
  if (result->index.usable) {
    header.frameCount = result->index.FrameCount();
    if (BmmError error = result->Restart(); error.Failed()) return error;
  } else if (BmmError error = result->CountByDecoding(); error.Failed()) {
    return error;
  }
  if (BmmError error = result->DeclareFromFirstFrame(); error.Failed()) return error;
  result->CountMissingFrames();
  *opened = std::move(result);
  return BmmError::Ok();
}

namespace {

// The frames the container says the stream has, and whether that is a count it keeps (exact)
// or its duration at the frame rate (an estimate).
struct DeclaredLength {
  int64_t frames = 0;  // 0 when the container says neither
  bool exact = false;
};

// Its frame count where it keeps one, else its duration (the stream's, or the file's for a
// file of one stream) at its frame rate. A duration is left out where it says little about
// the count: estimated from the bit rate (streams without time stamps), or with frame rates
// that vary (the average and the base rate differ).
DeclaredLength DeclaredFrameCount(const AVFormatContext& format, const AVStream& stream) {
  if (stream.nb_frames > 0) return {stream.nb_frames, true};
  const AVRational rate = stream.avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) return {};
  if (av_cmp_q(rate, stream.r_frame_rate) != 0) return {};
  if (format.duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) return {};
  double seconds = 0;
  if (stream.duration > 0 && stream.time_base.num > 0 && stream.time_base.den > 0) {
    seconds = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
  } else if (format.nb_streams == 1 && format.duration > 0) {
    seconds = static_cast<double>(format.duration) / AV_TIME_BASE;
  }
  const double frames = std::floor(seconds * av_q2d(rate) + 0.5);
  return frames > 0 && frames <= static_cast<double>(kMaxSequenceFrames)
             ? DeclaredLength{static_cast<int64_t>(frames), false}
             : DeclaredLength{};
}

// A length from a duration is off by a frame or so in files written normally (rounded time
// stamps, frames dropped by a filter before the writer); only a larger shortfall is frames lost.
bool ShortOfDeclared(const DeclaredLength& declared, int64_t held) {
  const int64_t shortfall = declared.frames - held;
  if (shortfall <= 0) return false;
  if (declared.exact) return true;
  return shortfall > std::max<int64_t>(1, declared.frames / 50);
}

}  // namespace

void MovieFile::CountMissingFrames() {
  framesHeld = header.frameCount;
  const DeclaredLength declared = DeclaredFrameCount(*movie.format, *movie.Stream());
  framesDeclared = ShortOfDeclared(declared, framesHeld) ? declared.frames : framesHeld;
  // The sequence keeps the length the movie declares, so that the frames it lacks are named
  // as missing where they are asked for, not silently left out of a render.
  if (framesDeclared > framesHeld) header.frameCount = framesDeclared;
}

BmmError MovieFile::DeclareFromFirstFrame() {
  // Decoding frame 0 leaves the decoder at the start, where reading frame 0 finds it.
  const AVCodecParameters& parameters = *movie.Stream()->codecpar;
  if (!FirstFrameMayDeclare(parameters)) return BmmError::Ok();
  int64_t wanted = index.usable ? index.frameTimes.front() : 0;
  if (BmmError error = DecodeTo(0, wanted); error.Failed()) {
    // A stream that declares its order opens even when its first frame is damaged; reading
    // that frame reports it.
    return header.fieldOrder == DeclaredFieldOrder::kUnknown ? error : BmmError::Ok();
  }
  header.fieldOrder =
      CombinedFieldOrder(FrameFieldOrder(*decoded, parameters.codec_id), header.fieldOrder);
  return BmmError::Ok();
}

BmmError MovieFile::Restart() {
  lastValid = false;
  draining = false;
  fromStart = true;
  framesOut = 0;
  fedPosition = -1;
  movie = MovieStream{};
  return OpenMovieStream(path, &movie);
}

BmmError MovieFile::CountByDecoding() {
  if (BmmError error = Restart(); error.Failed()) return error;
  // A frame that cannot be decoded ends the count: the frames before it stay readable.
  while (NextFrame() == 0) {
    if (framesOut > kMaxSequenceFrames) {
      return Failure(kBmmTooLarge,
                     "the movie has more than " + std::to_string(kMaxSequenceFrames) + " frames");
    }
  }
  if (framesOut == 0) return Failure(kBmmBadFile, "the movie has no frame that can be decoded");
  header.frameCount = framesOut;
  return Restart();
}

int MovieFile::NextFrame() {
  AVCodecContext* decoder = movie.decoder.get();
  for (;;) {
    int code = avcodec_receive_frame(decoder, decoded.get());
    if (code == 0) {
      ++framesOut;
      return 0;
    }
    if (code != AVERROR(EAGAIN)) return code;
    if (draining) return AVERROR_EOF;
    code = av_read_frame(movie.format.get(), packet.get());
    if (code < 0) {
      // The end of the file, or a read error that ends the stream where it stands: the
      // decoder gives out the frames it still holds.
      avcodec_send_packet(decoder, nullptr);
      draining = true;
      continue;
    }
    if (packet->stream_index == movie.streamIndex) {
      if (index.usable) {
        auto found = index.packetOf.find(PacketTime(*packet));
        if (found != index.packetOf.end()) fedPosition = static_cast<int64_t>(found->second);
      }
      // A damaged packet is left out; the frame it held is missing from what comes out.
      avcodec_send_packet(decoder, packet.get());
    }
    av_packet_unref(packet.get());
  }
}

BmmError MovieFile::SeekBefore(int64_t frame) {
  size_t position = index.packetOf.at(index.frameTimes[static_cast<size_t>(frame)]);
  size_t start = index.SeekStart(position);
  for (int attempt = 0; attempt < kSeekAttempts && start > 0; ++attempt) {
    avcodec_flush_buffers(movie.decoder.get());
    lastValid = false;
    draining = false;
    fromStart = false;
    fedPosition = -1;
    if (av_seek_frame(movie.format.get(), movie.streamIndex, index.packets[start].dts,
                      AVSEEK_FLAG_BACKWARD) < 0) {
      break;
    }
    // The decoder starts at the first key packet after the seek, which must not lie after the
    // one aimed at: frames decoded from a later start would miss what they refer to.
    for (;;) {
      if (av_read_frame(movie.format.get(), packet.get()) < 0) break;
      bool ours = packet->stream_index == movie.streamIndex;
      if (ours && (packet->flags & AV_PKT_FLAG_KEY) != 0) {
        auto found = index.packetOf.find(PacketTime(*packet));
        if (found == index.packetOf.end() || found->second > start) {
          av_packet_unref(packet.get());
          break;
        }
        fedPosition = static_cast<int64_t>(found->second);
        avcodec_send_packet(movie.decoder.get(), packet.get());
        av_packet_unref(packet.get());
        return BmmError::Ok();
      }
      av_packet_unref(packet.get());
    }
    start = index.SeekStart(start - 1);
  }
  return Restart();
}

BmmError MovieFile::DecodeTo(int64_t frame, int64_t wanted) {
  for (;;) {
    int code = NextFrame();
    if (code == AVERROR_EOF) {
      lastValid = false;
      return FrameFailure(frame, "cannot be decoded: the movie ends before it");
    }
    if (code < 0) {
      lastValid = false;
      return FrameFailure(frame, "cannot be decoded: " + AvErrorText(code));
    }
    int64_t time = index.usable ? FrameTime(*decoded) : framesOut - 1;
    lastValid = true;
    lastTime = time;
    if (time == wanted) return BmmError::Ok();
    if (index.usable && time > wanted) {
      return FrameFailure(frame, "cannot be decoded: the movie is damaged there");
    }
  }
}

bool MovieFile::IsInterlaced(const AVFrame& frame) const {
  if (frame.interlaced_frame) return true;
  // Flags say progressive for any source that came from image files, and a progressive coding
  // of woven fields is common: the pixels decide then.
  if (pixelScan == PixelScan::kInterlaced) return true;
  if (codecSignalsInterlacing) return false;
  return header.fieldOrder == DeclaredFieldOrder::kEven ||
         header.fieldOrder == DeclaredFieldOrder::kOdd;
}

BmmError MovieFile::ReadFrame(int64_t frame, PixelStorage* storage) {
  if (frame < 0 || frame >= header.frameCount) {
    return Failure(kBmmBadFrame, "no frame " + std::to_string(frame));
  }
  if (frame >= framesHeld) {
    return FrameFailure(frame, "missing: the movie declares " + std::to_string(framesDeclared) +
                                   " frames and holds " + std::to_string(framesHeld) +
                                   " (cut short or damaged)");
  }
  int64_t wanted = index.usable ? index.frameTimes[static_cast<size_t>(frame)] : frame;
  if (!lastValid || lastTime != wanted) {
    bool onward = false;
    if (index.usable) {
      size_t position = index.packetOf.at(wanted);
      bool ahead = lastValid ? lastTime < wanted : fromStart && fedPosition < 0;
      onward = ahead && !draining &&
               static_cast<int64_t>(index.SeekStart(position)) <= fedPosition + 1;
      onward = onward || (ahead && draining);
    } else {
      onward = fromStart && framesOut <= frame;
    }
    if (!onward) {
      ++seeks;
      BmmError error = index.usable ? SeekBefore(frame) : Restart();
      if (error.Failed()) return error;
    }
    if (BmmError error = DecodeTo(frame, wanted); error.Failed()) return error;
  }
  std::string failure;
  try {
    if (!converter.Convert(*decoded, IsInterlaced(*decoded), storage, &failure)) {
      return FrameFailure(frame, failure);
    }
  } catch (const std::bad_alloc&) {
    return Failure(kBmmNoMemory, "out of memory");
  }
  return BmmError::Ok();
}

}  // namespace minihost::bmm
