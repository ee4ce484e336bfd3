#include "minihost/render/movie_writer.h"

extern "C" {
#include <libavcodec/dv_profile.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <vector>

#include "minihost/bmm/libav_handles.h"
#include "minihost/bmm/movie_library_log.h"
#include "minihost/bmm/movie_stream.h"
#include "minihost/process/atomic_output.h"
#include "minihost/process/task_pool.h"

namespace minihost {
namespace {

using bmm::AvErrorText;

// The host's time line: ticks per second, whatever the ticks per frame.
constexpr int kTicksPerSecond = 4800;
constexpr int kHighDefinitionLines = 720;
constexpr int kPalLines = 576;
constexpr int kTopFieldChromaRow = 64;      // libswscale's chroma positions, 1/256 of a row:
constexpr int kBottomFieldChromaRow = 192;  // as the movie reader sites them
constexpr int kUnitScale = 1 << 16;
constexpr int kRgbChannels = 3;
// The quality of H.264 where no encoder is named: visually lossless.
constexpr const char* kDefaultH264Quality = "16";
// MPEG-2 chosen by default: a fixed quantizer scale, the finest FFmpeg's tools suggest.
constexpr int kDefaultMpeg2Quantizer = 2;
// VP9 chosen by default: constant quality, visually lossless.
constexpr const char* kDefaultVp9Quality = "15";
// The muxer's buffer between the encoder and the file's descriptor.
constexpr int kOutputBufferBytes = 1 << 16;
// Rows of one piece of a conversion done in parallel: whole 8-row blocks, so that every piece
// starts on the same phase of libswscale's dither as the whole frame does.
constexpr int kConversionBandRows = 64;
// FFV1 cuts its frames into slices that its threads code apart; their count follows from the
// frame's size alone (of the counts FFV1 can cut), never from the threads, so that any thread
// count writes the same bytes.
constexpr int kPixelsPerFfv1Slice = 1 << 16;
constexpr int kFfv1SliceCounts[] = {1, 4, 6, 9, 12, 16, 20, 24};
constexpr const char* kFfv1SlicedLevel = "3";
// x265 dates the decoding of its first packets by the time from its first frame to the frame
// its B-frames delay it by, at most its third; it learns that time only when that frame comes,
// and until then reads a member it never set.
constexpr int64_t kX265MostBFrameDelay = 2;

using WriteBytes =
#if defined(FF_API_AVIO_WRITE_NONCONST) && !FF_API_AVIO_WRITE_NONCONST
    const uint8_t*;
#else
    uint8_t*;
#endif

// The muxer writes through the descriptor of the temporary file the output created: the bytes
// go to that file, even when its name has since been replaced by a link to another.
int WriteToDescriptor(void* opaque, WriteBytes bytes, int count) {
  const int fd = *static_cast<const int*>(opaque);
  int left = count;
  while (left > 0) {
    ssize_t written = write(fd, bytes, static_cast<size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return AVERROR(errno);
    if (written == 0) return AVERROR(ENOSPC);
    bytes += written;
    left -= static_cast<int>(written);
  }
  return count;
}

int64_t SeekDescriptor(void* opaque, int64_t offset, int whence) {
  const int fd = *static_cast<const int*>(opaque);
  if ((whence & AVSEEK_SIZE) != 0) {
    struct stat facts {};
    return fstat(fd, &facts) == 0 ? static_cast<int64_t>(facts.st_size) : AVERROR(errno);
  }
  off_t at = lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

struct FreeOutputFormat {
  void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
struct FreeDescriptorOutput {
  void operator()(AVIOContext* context) const {
    if (context == nullptr) return;
    av_freep(&context->buffer);
    avio_context_free(&context);
  }
};

bool IsInterlacedRender(RenderFields fields) { return fields != RenderFields::kNone; }

AVFieldOrder FieldOrderOf(RenderFields fields) {
  switch (fields) {
    case RenderFields::kEven:
      return AV_FIELD_TT;
    case RenderFields::kOdd:
      return AV_FIELD_BB;
    default:
      return AV_FIELD_PROGRESSIVE;
  }
}

const char* FieldsWord(RenderFields fields) {
  return fields == RenderFields::kEven ? "even (top field first)" : "odd (bottom field first)";
}

// Encoders told by the codec context's flags to code fields apart. Others code every frame
// whole, and some of them (MJPEG, MPEG-1) refuse the flags.
bool CodesFields(AVCodecID codec) {
  switch (codec) {
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_DVVIDEO:
    case AV_CODEC_ID_DNXHD:
      return true;
    default:
      return false;
  }
}

bool Offers(const AVCodec& codec, AVPixelFormat wanted) {
  if (codec.pix_fmts == nullptr) return true;
  for (const AVPixelFormat* f = codec.pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
    if (*f == wanted) return true;
  }
  return false;
}

std::string FormatsOf(const AVCodec& codec) {
  std::string list;
  for (const AVPixelFormat* f = codec.pix_fmts; f != nullptr && *f != AV_PIX_FMT_NONE; ++f) {
    list += (list.empty() ? "" : ", ") + std::string(av_get_pix_fmt_name(*f));
  }
  return list;
}

bool IsRgbFormat(AVPixelFormat format) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  return descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) != 0;
}

// Whether a frame of format mixes the two fields' rows when its chroma is subsampled whole:
// 4:2:0 shares chroma rows between neighbouring rows; 4:1:1 is converted by field as the
// movie reader converts it.
bool SubsamplesByField(AVPixelFormat format) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  if (descriptor == nullptr || (descriptor->flags & AV_PIX_FMT_FLAG_PLANAR) == 0) return false;
  if ((descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_HWACCEL)) != 0) return false;
  if (descriptor->nb_components < 3) return false;
  if (descriptor->log2_chroma_h == 1) return descriptor->log2_chroma_w <= 1;
  return descriptor->log2_chroma_h == 0 && descriptor->log2_chroma_w == 2;
}

bool SubsamplesRows(AVPixelFormat format) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  return descriptor != nullptr && descriptor->log2_chroma_h > 0;
}

// The slice counts to try, best first: about one slice per 64 Ki pixels, then fewer, then
// more, and last FFV1's own choice (0). Which counts FFV1 takes depends on the frame's size
// and pixel format (it refuses those whose slices would start on a row between chroma rows);
// the list depends on the size alone.
std::vector<int> Ffv1SliceCandidates(int width, int height) {
  const int64_t wanted = static_cast<int64_t>(width) * height / kPixelsPerFfv1Slice;
  std::vector<int> fewer;
  std::vector<int> more;
  for (int count : kFfv1SliceCounts) (count <= wanted ? fewer : more).push_back(count);
  std::vector<int> candidates(fewer.rbegin(), fewer.rend());
  candidates.insert(candidates.end(), more.begin(), more.end());
  candidates.push_back(0);
  return candidates;
}

// The matrix, range, primaries and transfer a movie is tagged with, and converted with.
struct ColourTags {
  AVColorSpace matrix;
  AVColorRange range;
  AVColorPrimaries primaries;
  AVColorTransferCharacteristic transfer;
};

// RGB is stored as the render's image files hold it, full range; video as broadcast codes it:
// BT.709 from 720 lines up, BT.601 below (PAL's primaries at 576 lines, NTSC's otherwise).
ColourTags TagsFor(AVPixelFormat format, int height) {
  if (IsRgbFormat(format)) {
    return {AVCOL_SPC_RGB, AVCOL_RANGE_JPEG, AVCOL_PRI_BT709, AVCOL_TRC_IEC61966_2_1};
  }
  if (height >= kHighDefinitionLines) {
    return {AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, AVCOL_PRI_BT709, AVCOL_TRC_BT709};
  }
  if (height == kPalLines) {
    return {AVCOL_SPC_BT470BG, AVCOL_RANGE_MPEG, AVCOL_PRI_BT470BG, AVCOL_TRC_BT709};
  }
  return {AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG, AVCOL_PRI_SMPTE170M, AVCOL_TRC_SMPTE170M};
}

// One piece of a frame's conversion, with a scaler of its own: a band of the rows of the whole
// frame or of one field.
struct ConversionPart {
  int field = 0;     // 0: the frame or its first field; 1: the second field
  int firstRow = 0;  // of the frame or the field
  int rows = 0;
  bmm::ScalerPtr scaler;
};

}  // namespace

struct MovieWriter::State {
  MovieOutputSettings settings;
  std::string path;
  std::string notice;
  const MovieContainer* container = nullptr;
  AtomicOutput file;
  int fd = -1;  // the temporary file's descriptor, which the output keeps
  std::unique_ptr<AVIOContext, FreeDescriptorOutput> output;
  std::unique_ptr<AVFormatContext, FreeOutputFormat> format;
  bmm::CodecContext encoder;
  AVStream* stream = nullptr;
  // The frames the conversion fills, kept from frame to frame: an encoder that holds the last
  // frame it was given (FFV1 does, until the next) leaves the one before it to be filled again,
  // so no frame's memory is made afresh for each frame.
  std::vector<bmm::FramePtr> frames;
  AVFrame* frame = nullptr;  // the one being filled and sent
  bmm::PacketPtr packet;
  std::vector<ConversionPart> parts;
  std::unique_ptr<TaskPool> converters;
  int64_t nextPts = 0;
  bool byField = false;

  // The image's format as handed to libswscale: 8-bit output starts from the 8-bit values
  // that the image files of the render hold, so both give the same pixels.
  AVPixelFormat SourceFormat() const {
    return settings.depth == OutputDepth::k16 ? AV_PIX_FMT_RGB48LE : AV_PIX_FMT_RGB24;
  }
  bool Fail(const std::string& reason, std::string* error) const {
    *error = "cannot write " + path + ": " + reason;
    return false;
  }
  // A library's failure, with the reason it logged where it gave one.
  bool LibraryFail(const std::string& what, int code, const bmm::LibraryLogCapture& log,
                   std::string* error) const {
    const std::string reason = log.FirstError();
    return Fail(what + ": " + (reason.empty() ? AvErrorText(code) : reason), error);
  }
  const AVCodec* ChooseCodec(std::string* error) const;
  bool ChooseFormat(const AVCodec& codec, AVPixelFormat* chosen, std::string* error) const;
  std::string SettingsText() const;
  std::vector<CodecOption> OwnOptions(const AVCodec& codec, int slices) const;
  std::vector<CodecOption> UserOptions(const std::vector<CodecOption>& own) const;
  bool SetOptions(const AVCodec& codec, int slices, std::string* error);
  bool ConfigureEncoder(const AVCodec& codec, int slices, std::string* error);
  bool OpenEncoder(const AVCodec& codec, std::string* error);
  bool MakeScalers(std::string* error);
  bool MakeFrame(std::string* error);
  bool TakeWritableFrame(std::string* error);
  bool OpenOutput(std::string* error);
  bool StartContainer(const AVCodec& codec, std::string* error);
  bool Convert(const OutputPixels& image, std::string* error);
  bool Drain(bool ending, std::string* error);
  void DateUndatedDecoding(bool ending);
};

MovieWriter::MovieWriter() : state(std::make_unique<State>()) {}
MovieWriter::~MovieWriter() = default;

const std::string& MovieWriter::Notice() const { return state->notice; }

std::string MovieWriter::CodecName() const {
  return state->encoder ? state->encoder->codec->name : "";
}

const AVCodec* MovieWriter::State::ChooseCodec(std::string* error) const {
  const std::string name = settings.codec.empty() ? container->defaultCodec : settings.codec;
  const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
  if (codec == nullptr || codec->type != AVMEDIA_TYPE_VIDEO) {
    *error = settings.codec.empty()
                 ? "cannot write " + path + ": this FFmpeg has no " + name + " encoder"
                 : "--codec " + name + ": FFmpeg has no video encoder of that name";
    return nullptr;
  }
  return codec;
}

bool MovieWriter::State::ChooseFormat(const AVCodec& codec, AVPixelFormat* chosen,
                                      std::string* error) const {
  if (!settings.pixelFormat.empty()) {
    AVPixelFormat asked = av_get_pix_fmt(settings.pixelFormat.c_str());
    if (asked == AV_PIX_FMT_NONE) {
      *error = "--pix-fmt " + settings.pixelFormat + ": FFmpeg has no pixel format of that name";
      return false;
    }
    if (!Offers(codec, asked)) {
      *error = "--pix-fmt " + settings.pixelFormat + ": the " + codec.name +
               " encoder takes " + FormatsOf(codec);
      return false;
    }
    *chosen = asked;
    return true;
  }
  bool deep = settings.depth == OutputDepth::k16;
  *chosen = SourceFormat();
  if (codec.pix_fmts == nullptr) return true;
  // DV has its pixel formats for each of its frame sizes: the consumer format of the size
  // where there is one (4:2:0 at 576 lines, 4:1:1 at 480), else 4:2:2.
  if (codec.id == AV_CODEC_ID_DVVIDEO) {
    AVRational rate = av_make_q(kTicksPerSecond, settings.ticksPerFrame);
    for (AVPixelFormat f : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV411P, AV_PIX_FMT_YUV422P}) {
      if (Offers(codec, f) &&
          av_dv_codec_profile2(settings.width, settings.height, f, rate) != nullptr) {
        *chosen = f;
        return true;
      }
    }
    *error = "--codec dvvideo: DV frames are 720x480, 720x576, 960x720, 1280x1080 or "
             "1440x1080, not " + std::to_string(settings.width) + "x" +
             std::to_string(settings.height) + " (give --size)";
    return false;
  }
  // The container's own codec, where it is not lossless, as every player takes it: 8-bit
  // 4:2:0 (H.264, MPEG-2, VP9).
  if (settings.codec.empty() && Offers(codec, AV_PIX_FMT_YUV420P) &&
      (codec.id == AV_CODEC_ID_H264 || codec.id == AV_CODEC_ID_MPEG2VIDEO ||
       codec.id == AV_CODEC_ID_VP9)) {
    *chosen = AV_PIX_FMT_YUV420P;
    return true;
  }
  // An encoder that takes RGB at the render's depth (FFV1) gets it as it is, losslessly.
  const std::vector<AVPixelFormat> rgb =
      deep ? std::vector<AVPixelFormat>{AV_PIX_FMT_RGB48LE, AV_PIX_FMT_GBRP16LE}
           : std::vector<AVPixelFormat>{AV_PIX_FMT_RGB24, AV_PIX_FMT_BGR0, AV_PIX_FMT_GBRP};
  for (AVPixelFormat f : rgb) {
    if (Offers(codec, f)) {
      *chosen = f;
      return true;
    }
  }
  *chosen = avcodec_find_best_pix_fmt_of_list(codec.pix_fmts, SourceFormat(), 0, nullptr);
  return true;
}

// What the encoder was asked for: "720x486, yuv420p, 30000/1001 frames per second, fields even
// (top field first)".
std::string MovieWriter::State::SettingsText() const {
  const AVRational rate = encoder->framerate;
  return std::to_string(settings.width) + "x" + std::to_string(settings.height) + ", " +
         av_get_pix_fmt_name(encoder->pix_fmt) + ", " + std::to_string(rate.num) +
         (rate.den == 1 ? std::string() : "/" + std::to_string(rate.den)) +
         " frames per second, fields " +
         (IsInterlacedRender(settings.fields) ? FieldsWord(settings.fields) : "none");
}

// The writer's own choices for its encoders: quality where the container chose the codec,
// FFV1's slices, and the x264 or x265 parameters that declare the field order and keep x265's
// own printing off the terminal.
std::vector<CodecOption> MovieWriter::State::OwnOptions(const AVCodec& codec, int slices) const {
  std::vector<CodecOption> options;
  const std::string name = codec.name;
  if (settings.codec.empty() && codec.id == AV_CODEC_ID_H264) {
    options.push_back({"crf", kDefaultH264Quality});
  }
  if (settings.codec.empty() && codec.id == AV_CODEC_ID_VP9) {
    options.push_back({"crf", kDefaultVp9Quality});
    options.push_back({"b", "0"});
  }
  if (codec.id == AV_CODEC_ID_FFV1) {
    options.push_back({"level", kFfv1SlicedLevel});
    options.push_back({"slices", std::to_string(slices)});
  }
  if (name == "libx264" && IsInterlacedRender(settings.fields)) {
    // x264 codes the field order only when told it outright.
    options.push_back({"x264-params", settings.fields == RenderFields::kEven ? "tff=1" : "bff=1"});
  }
  if (name == "libx265") options.push_back({"x265-params", "log-level=none"});
  return options;
}

// The user's options in order, after the writer's own. x264 and x265 take their parameters in
// one option: the user's own list of them goes after the writer's, so that the user's win.
std::vector<CodecOption> MovieWriter::State::UserOptions(
    const std::vector<CodecOption>& own) const {
  std::vector<CodecOption> options;
  for (CodecOption option : settings.codecOptions) {
    for (const CodecOption& mine : own) {
      if (option.key == mine.key && (mine.key == "x264-params" || mine.key == "x265-params")) {
        option.value = mine.value + ":" + option.value;
      }
    }
    options.push_back(option);
  }
  return options;
}

// The writer's options, then the user's, each through libavcodec's option system (the codec's
// own options first, then the generic ones).
bool MovieWriter::State::SetOptions(const AVCodec& codec, int slices, std::string* error) {
  const std::string name = codec.name;
  for (const CodecOption& option : OwnOptions(codec, slices)) {
    if (av_opt_set(encoder.get(), option.key.c_str(), option.value.c_str(),
                   AV_OPT_SEARCH_CHILDREN) < 0) {
      return Fail("the " + name + " encoder refuses " + option.key + "=" + option.value, error);
    }
  }
  for (const CodecOption& option : UserOptions(OwnOptions(codec, slices))) {
    int code = av_opt_set(encoder.get(), option.key.c_str(), option.value.c_str(),
                          AV_OPT_SEARCH_CHILDREN);
    if (code >= 0) continue;
    *error = "--codec-option " + option.key + "=" + option.value + ": " +
             (code == AVERROR_OPTION_NOT_FOUND
                  ? "the " + name + " encoder has no option " + option.key
                  : "not a value the " + name + " encoder takes for " + option.key);
    return false;
  }
  if (settings.codec.empty() && codec.id == AV_CODEC_ID_MPEG2VIDEO &&
      encoder->global_quality == 0) {
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = kDefaultMpeg2Quantizer * FF_QP2LAMBDA;
  }
  return true;
}

bool MovieWriter::State::ConfigureEncoder(const AVCodec& codec, int slices, std::string* error) {
  encoder.reset(avcodec_alloc_context3(&codec));
  if (!encoder) return Fail("out of memory", error);
  AVRational frameTime = av_make_q(settings.ticksPerFrame, kTicksPerSecond);
  // A declared rate such as 30000/1001 runs at the ticks of its whole-number neighbour; the
  // movie says the rate itself.
  if (settings.frameRate.num > 0) {
    frameTime = av_make_q(settings.frameRate.den, settings.frameRate.num);
  }
  av_reduce(&frameTime.num, &frameTime.den, frameTime.num, frameTime.den, INT32_MAX);
  encoder->width = settings.width;
  encoder->height = settings.height;
  encoder->time_base = frameTime;
  encoder->framerate = av_inv_q(frameTime);
  if (!ChooseFormat(codec, &encoder->pix_fmt, error)) return false;
  encoder->field_order = FieldOrderOf(settings.fields);
  // Encoders cut their work by slices or run frames in parallel; FFV1's slices are fixed by the
  // frame's size (SetOptions), so its bytes are the same for every count.
  encoder->thread_count = std::max(1, settings.threads);
  encoder->thread_type = FF_THREAD_SLICE | FF_THREAD_FRAME;
  const ColourTags tags = TagsFor(encoder->pix_fmt, settings.height);
  encoder->colorspace = tags.matrix;
  encoder->color_range = tags.range;
  encoder->color_primaries = tags.primaries;
  encoder->color_trc = tags.transfer;
  if (IsInterlacedRender(settings.fields) && CodesFields(codec.id)) {
    encoder->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
  }
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  // No version string in the stream: the same frames make the same bytes with any build.
  encoder->flags |= AV_CODEC_FLAG_BITEXACT;
  return SetOptions(codec, slices, error);
}

bool MovieWriter::State::OpenEncoder(const AVCodec& codec, std::string* error) {
  // FFV1 is opened with the first slice count it takes; the user's own count is tried alone.
  bool userSlices = false;
  for (const CodecOption& option : settings.codecOptions) userSlices |= option.key == "slices";
  std::vector<int> slices{0};
  if (codec.id == AV_CODEC_ID_FFV1 && !userSlices) {
    slices = Ffv1SliceCandidates(settings.width, settings.height);
  }
  int code = 0;
  std::unique_ptr<bmm::LibraryLogCapture> log;  // what the last attempt logged
  for (int count : slices) {
    if (!ConfigureEncoder(codec, count, error)) return false;
    log.reset();
    log = std::make_unique<bmm::LibraryLogCapture>();
    if ((code = avcodec_open2(encoder.get(), &codec, nullptr)) >= 0) break;
  }
  if (code < 0) {
    return LibraryFail(std::string("the ") + codec.name + " encoder refuses the settings (" +
                           SettingsText() + ")",
                       code, *log, error);
  }
  byField = IsInterlacedRender(settings.fields) && SubsamplesByField(encoder->pix_fmt);
  return true;
}

bool MovieWriter::State::MakeScalers(std::string* error) {
  const int* matrix = sws_getCoefficients(encoder->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709
                                                                                 : SWS_CS_ITU601);
  const int fullRange = encoder->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
  // Rows are converted apart in bands where no chroma row spans two of them.
  const bool bands = !SubsamplesRows(encoder->pix_fmt);
  for (int field = 0; field < (byField ? 2 : 1); ++field) {
    const int fieldRows = byField ? (settings.height - field + 1) / 2 : settings.height;
    const int bandRows = bands ? kConversionBandRows : fieldRows;
    for (int first = 0; first < fieldRows; first += bandRows) {
      ConversionPart part;
      part.field = field;
      part.firstRow = first;
      part.rows = std::min(bandRows, fieldRows - first);
      part.scaler.reset(sws_alloc_context());
      SwsContext* context = part.scaler.get();
      if (context == nullptr) return Fail("out of memory", error);
      av_opt_set_int(context, "sws_flags", SWS_BICUBIC | SWS_ACCURATE_RND, 0);
      av_opt_set_int(context, "srcw", settings.width, 0);
      av_opt_set_int(context, "srch", part.rows, 0);
      av_opt_set_int(context, "src_format", SourceFormat(), 0);
      av_opt_set_int(context, "dstw", settings.width, 0);
      av_opt_set_int(context, "dsth", part.rows, 0);
      av_opt_set_int(context, "dst_format", encoder->pix_fmt, 0);
      av_opt_set_int(context, "src_range", 1, 0);
      av_opt_set_int(context, "dst_range", fullRange, 0);
      if (byField) {
        av_opt_set_int(context, "dst_v_chr_pos",
                       field == 0 ? kTopFieldChromaRow : kBottomFieldChromaRow, 0);
      }
      if (sws_init_context(context, nullptr, nullptr) < 0) {
        return Fail(std::string("frames cannot be converted to ") +
                        av_get_pix_fmt_name(encoder->pix_fmt),
                    error);
      }
      // The matrix the stream is tagged with.
      sws_setColorspaceDetails(context, matrix, 1, matrix, fullRange, 0, kUnitScale, kUnitScale);
      parts.push_back(std::move(part));
    }
  }
  converters = std::make_unique<TaskPool>(std::max(1, settings.threads) - 1);
  return true;
}

// The frame the conversion fills. 4:2:0 converted by field holds a whole chroma row for every
// two rows of each field, which at a height that is not a multiple of 4 is one chroma row more
// than the frame has: the buffer has room for it, and the encoder reads the frame's height.
bool MovieWriter::State::MakeFrame(std::string* error) {
  frames.emplace_back(av_frame_alloc());
  frame = frames.back().get();
  if (frame == nullptr) return Fail("out of memory", error);
  const bool padded = byField && SubsamplesRows(encoder->pix_fmt);
  frame->format = encoder->pix_fmt;
  frame->width = settings.width;
  frame->height = padded ? (settings.height + 3) / 4 * 4 : settings.height;
  int code = av_frame_get_buffer(frame, 0);
  if (code < 0) return Fail("no frame for the encoder: " + AvErrorText(code), error);
  frame->height = settings.height;
  return true;
}

bool MovieWriter::State::OpenOutput(std::string* error) {
  fd = file.Descriptor();
  auto* buffer = static_cast<unsigned char*>(av_malloc(kOutputBufferBytes));
  if (buffer == nullptr) return Fail("out of memory", error);
  output.reset(avio_alloc_context(buffer, kOutputBufferBytes, 1, &fd, nullptr,
                                  WriteToDescriptor, SeekDescriptor));
  if (!output) {
    av_free(buffer);
    return Fail("out of memory", error);
  }
  format->pb = output.get();
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  return true;
}

bool MovieWriter::State::StartContainer(const AVCodec& codec, std::string* error) {
  // No date, version or random identifier in the container: the same frames make the same
  // bytes on every run.
  format->flags |= AVFMT_FLAG_BITEXACT;
  AVDictionary* options = nullptr;
  // A Blu-ray transport stream: its packets carry a time stamp each.
  if (std::string(container->extension) == ".m2ts") av_dict_set(&options, "mpegts_m2ts_mode", "1", 0);
  bmm::LibraryLogCapture log;
  int code = avformat_write_header(format.get(), &options);
  av_dict_free(&options);
  if (code >= 0) return true;
  // Muxers that know what they hold say so; others (QuickTime's) take more than they list.
  if (avformat_query_codec(format->oformat, codec.id, FF_COMPLIANCE_NORMAL) == 0) {
    *error = "--codec " + std::string(codec.name) + ": a " + container->extension +
             " movie cannot hold that codec";
    return false;
  }
  return LibraryFail(std::string("a ") + container->extension + " movie cannot be started with " +
                         codec.name,
                     code, log, error);
}

bool MovieWriter::Open(const std::string& path, const MovieOutputSettings& settings,
                       std::string* error) {
  bmm::QuietLibav();
  State& s = *state;
  s.path = path;
  s.settings = settings;
  s.container = MovieContainerOf(path);
  if (s.container == nullptr) {
    return s.Fail("not a movie name; movies are " + MovieContainerList(), error);
  }
  AVFormatContext* raw = nullptr;
  int code = avformat_alloc_output_context2(&raw, nullptr, s.container->muxer, nullptr);
  if (code < 0 || raw == nullptr) {
    return s.Fail("this FFmpeg has no " + std::string(s.container->muxer) + " muxer", error);
  }
  s.format.reset(raw);
  const AVCodec* codec = s.ChooseCodec(error);
  if (codec == nullptr) return false;
  if (!s.OpenEncoder(*codec, error) || !s.MakeScalers(error)) return false;
  s.stream = avformat_new_stream(s.format.get(), nullptr);
  s.packet.reset(av_packet_alloc());
  if (s.stream == nullptr || !s.packet) return s.Fail("out of memory", error);
  avcodec_parameters_from_context(s.stream->codecpar, s.encoder.get());
  s.stream->time_base = s.encoder->time_base;
  s.stream->avg_frame_rate = s.encoder->framerate;
  if (!s.MakeFrame(error)) return false;
  // The file is made only once the encoder took the settings.
  if (!MakeParentFolders(path, error) || !s.file.Open(path, error)) return false;
  if (!s.OpenOutput(error) || !s.StartContainer(*codec, error)) return false;
  bool codecSays = bmm::CodecSignalsInterlacing(codec->id);
  if (IsInterlacedRender(settings.fields) && !s.container->carriesFieldOrder && !codecSays) {
    s.notice = path + ": a " + std::string(s.container->extension) +
               " movie has no place for the field order; the stream does not declare " +
               FieldsWord(settings.fields);
  }
  return true;
}

// A frame the encoder no longer holds, else a new one.
bool MovieWriter::State::TakeWritableFrame(std::string* error) {
  for (const bmm::FramePtr& kept : frames) {
    if (av_frame_is_writable(kept.get())) {
      frame = kept.get();
      return true;
    }
  }
  return MakeFrame(error);
}

bool MovieWriter::State::Convert(const OutputPixels& image, std::string* error) {
  if (!TakeWritableFrame(error)) return false;
  const uint8_t* pixels = static_cast<const uint8_t*>(image.Data());
  const int rgbStride = static_cast<int>(image.RowBytes());
  const int step = byField ? 2 : 1;
  const int planes = av_pix_fmt_count_planes(encoder->pix_fmt);
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(encoder->pix_fmt);
  std::vector<char> failed(parts.size(), 0);
  ParallelFor(converters.get(), static_cast<int64_t>(parts.size()), 1,
              [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) {
      ConversionPart& part = parts[static_cast<size_t>(i)];
      const int frameRow = part.field + part.firstRow * step;
      const uint8_t* source[1] = {pixels + static_cast<ptrdiff_t>(frameRow) * rgbStride};
      int sourceStride[1] = {rgbStride * step};
      uint8_t* target[AV_NUM_DATA_POINTERS] = {};
      int targetStride[AV_NUM_DATA_POINTERS] = {};
      for (int p = 0; p < planes; ++p) {
        const bool chroma = p == 1 || p == 2;
        const int shift = chroma ? descriptor->log2_chroma_h : 0;
        // A field's chroma rows start at the field's own row: bands of a subsampled plane
        // start at row 0 of their field.
        const int row = part.field + ((part.firstRow * step) >> shift);
        target[p] = frame->data[p] + static_cast<ptrdiff_t>(row) * frame->linesize[p];
        targetStride[p] = frame->linesize[p] * step;
      }
      if (sws_scale(part.scaler.get(), source, sourceStride, 0, part.rows, target,
                    targetStride) <= 0) {
        failed[static_cast<size_t>(i)] = 1;
      }
    }
  });
  if (std::find(failed.begin(), failed.end(), 1) != failed.end()) {
    return Fail("a frame cannot be converted for the encoder", error);
  }
  return true;
}

// A movie x265 ends before the frame that tells it its B-frames' delay has packets whose
// decoding times are undefined, which a muxer refuses when they happen to fall after their
// showing times. So few frames are coded in order (the last one never waits for a later
// one), so each packet is decoded when it is shown.
void MovieWriter::State::DateUndatedDecoding(bool ending) {
  if (ending && nextPts <= kX265MostBFrameDelay && std::string(encoder->codec->name) == "libx265") {
    packet->dts = packet->pts;
  }
}

bool MovieWriter::State::Drain(bool ending, std::string* error) {
  for (;;) {
    bmm::LibraryLogCapture log;
    int code = avcodec_receive_packet(encoder.get(), packet.get());
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) return LibraryFail("the encoder failed", code, log, error);
    DateUndatedDecoding(ending);
    av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    code = av_interleaved_write_frame(format.get(), packet.get());
    if (code < 0) return LibraryFail("the container refused a packet", code, log, error);
  }
}

PixelLayout MovieWriter::Layout() const {
  return {SampleOf(state->settings.depth), kRgbChannels};
}

bool MovieWriter::WriteFrame(const OutputPixels& image, std::string* error) {
  State& s = *state;
  if (image.Width() != s.settings.width || image.Height() != s.settings.height ||
      !(image.Layout() == Layout())) {
    return s.Fail("a frame of another size or layout", error);
  }
  if (!s.Convert(image, error)) return false;
  s.frame->pts = s.nextPts++;
  s.frame->interlaced_frame = IsInterlacedRender(s.settings.fields) ? 1 : 0;
  s.frame->top_field_first = s.settings.fields == RenderFields::kEven ? 1 : 0;
  if (s.encoder->flags & AV_CODEC_FLAG_QSCALE) s.frame->quality = s.encoder->global_quality;
  // Encoders that code the colours per frame (ProRes) take them from the frame.
  s.frame->colorspace = s.encoder->colorspace;
  s.frame->color_range = s.encoder->color_range;
  s.frame->color_primaries = s.encoder->color_primaries;
  s.frame->color_trc = s.encoder->color_trc;
  bmm::LibraryLogCapture log;
  int code = avcodec_send_frame(s.encoder.get(), s.frame);
  if (code < 0) return s.LibraryFail("the encoder refused a frame", code, log, error);
  return s.Drain(false, error);
}

bool MovieWriter::Finish(std::string* error) {
  State& s = *state;
  bmm::LibraryLogCapture log;
  int code = avcodec_send_frame(s.encoder.get(), nullptr);
  if (code < 0 && code != AVERROR_EOF) {
    return s.LibraryFail("the encoder cannot be ended", code, log, error);
  }
  if (!s.Drain(true, error)) return false;
  if ((code = av_write_trailer(s.format.get())) < 0) {
    return s.LibraryFail("the container cannot be ended", code, log, error);
  }
  avio_flush(s.output.get());
  if (s.output->error < 0) {
    return s.LibraryFail("the file cannot be written", s.output->error, log, error);
  }
  return s.file.Commit(error);
}

}  // namespace minihost
