/*
 * Turns RGB frames into an encoded movie under a temporary name, which takes its final name only
 * at the end. Open picks the container from the extension, then the encoder, its pixel format and
 * the colour conversion, and writes the header. WriteFrame converts one image into a reused frame,
 * sends it to the encoder and moves the finished packets to the muxer; Finish flushes the encoder,
 * writes the trailer and commits the file. The order must be a successful Open, then the frames,
 * then Finish, because the later calls use the encoder, scalers and frame that Open leaves in
 * State.
 */
#include "minihost/render/movie_writer.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "minihost/bmm/libav_handles.h"
#include "minihost/bmm/movie_frame_converter.h"
#include "minihost/bmm/movie_stream.h"
#include "minihost/core/atomic_output.h"

namespace minihost {
namespace {

using bmm::AvErrorText;

// The host's time line: ticks per second, whatever the ticks per frame.
constexpr int kTicksPerSecond = 4800;
// The height from which a YUV movie is converted and tagged as BT.709: 720 rows get BT.709, 719
// get SMPTE 170M.
constexpr int kHighDefinitionLines = 720;
// 64/256 puts the top field's chroma a quarter of a row down, 192/256 puts the bottom field's
// three quarters down, equally far from the middle at 128.
constexpr int kTopFieldChromaRow = 64;      // libswscale's chroma positions, 1/256 of a row:
constexpr int kBottomFieldChromaRow = 192;  // as the movie reader sites them
// 1.0 in the 16.16 fixed point that libswscale takes for contrast and saturation, so both stay
// unchanged.
constexpr int kUnitScale = 1 << 16;
constexpr int kRgbChannels = 3;
// The quality of H.264 where no encoder is named: visually lossless.
constexpr const char* kDefaultH264Quality = "16";

struct Container {
  const char* extension;
  const char* muxer;
  bool carriesFieldOrder;  // whether the container has a place for the stream's field order
  const char* defaultCodec;  // lossless FFV1 where the container takes it
};

// Extensions are compared exactly with a lowered name, so an entry needs its dot and lower-case
// letters.
constexpr Container kContainers[] = {
    {".mkv", "matroska", true, "ffv1"},
    {".mov", "mov", true, "ffv1"},
    {".avi", "avi", false, "ffv1"},
    {".mp4", "mp4", false, "libx264"},
};

// "Clip.MKV" gives ".mkv". A name without an extension gives an empty string, and so does a file
// called just ".mkv", since std::filesystem takes a leading dot as part of the stem. The lambda
// takes unsigned char because std::tolower is undefined for negative values, which bytes above 127
// can be as plain char.
std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// The result points into the static table, so it stays valid and is not to be freed; nullptr means
// that the extension is not in the table.
const Container* ContainerOf(const std::string& path) {
  std::string extension = LowerExtension(path);
  for (const Container& c : kContainers) {
    if (extension == c.extension) return &c;
  }
  return nullptr;
}

// avformat_free_context does not close the file behind pb, so it is closed first. After a complete
// Finish pb is already null and only the context is freed.
struct FreeOutputFormat {
  void operator()(AVFormatContext* context) const {
    if (context == nullptr) return;
    if (context->pb != nullptr) avio_closep(&context->pb);
    avformat_free_context(context);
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

// Meant for interlaced renders: any value but kEven, kNone included, reads as odd.
const char* FieldsWord(RenderFields fields) {
  return fields == RenderFields::kEven ? "even (top field first)" : "odd (bottom field first)";
}

}  // namespace

bool IsMovieOutputName(const std::string& path) { return ContainerOf(path) != nullptr; }

// Members are destroyed in reverse order, so format, whose deleter closes the output, goes before
// file, which stands for the temporary file. Keep file declared above format.
struct MovieWriter::State {
  MovieOutputSettings settings;
  std::string path;
  std::string notice;
  AtomicOutput file;
  std::unique_ptr<AVFormatContext, FreeOutputFormat> format;
  bmm::CodecContext encoder;
  // Owned by format and freed with it.
  AVStream* stream = nullptr;
  bmm::FramePtr frame;
  bmm::PacketPtr packet;
  bmm::ScalerPtr scalers[2];  // whole frames or the first field; the second field
  // Counts frames, which equals time in the encoder's time base, where one tick lasts one frame.
  int64_t nextPts = 0;
  // Settled by OpenEncoder; MakeScalers and Convert must both follow it, or Convert would use a
  // second scaler that was not made.
  bool byField = false;

  // The image's format as handed to libswscale: 8-bit output starts from the 8-bit values
  // that the image files of the render hold, so both give the same pixels.
  AVPixelFormat SourceFormat() const {
    return settings.depth == OutputDepth::k16 ? AV_PIX_FMT_RGB48LE : AV_PIX_FMT_RGB24;
  }
  // Returns false so that callers can report and leave in one statement.
  bool Fail(const std::string& reason, std::string* error) const {
    *error = "cannot write " + path + ": " + reason;
    return false;
  }
  const AVCodec* ChooseCodec(const Container& container, std::string* error) const;
  AVPixelFormat ChooseFormat(const AVCodec& codec) const;
  bool OpenEncoder(const AVCodec& codec, std::string* error);
  bool MakeScalers(std::string* error);
  bool Convert(const OutputPixels& image, std::string* error);
  bool Drain(std::string* error);
};

MovieWriter::MovieWriter() : state(std::make_unique<State>()) {}
MovieWriter::~MovieWriter() = default;

const std::string& MovieWriter::Notice() const { return state->notice; }

std::string MovieWriter::CodecName() const {
  return state->encoder ? state->encoder->codec->name : "";
}

const AVCodec* MovieWriter::State::ChooseCodec(const Container& container,
                                               std::string* error) const {
  const std::string name = settings.codec.empty() ? container.defaultCodec : settings.codec;
  const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
  // The lookup by name also finds audio and subtitle encoders, hence the check of the type.
  if (codec == nullptr || codec->type != AVMEDIA_TYPE_VIDEO) {
    *error = settings.codec.empty()
                 ? "cannot write " + path + ": this FFmpeg has no " + name + " encoder"
                 : "--codec " + name + ": FFmpeg has no video encoder of that name";
    return nullptr;
  }
  return codec;
}

// Picks in falling order of preference: 4:2:0 for default H.264, then RGB at the render's depth,
// then whatever libavcodec judges the least lossy of the encoder's formats. An H.264 encoder that
// was asked for by name skips the first step.
AVPixelFormat MovieWriter::State::ChooseFormat(const AVCodec& codec) const {
  bool deep = settings.depth == OutputDepth::k16;
  AVPixelFormat source = deep ? AV_PIX_FMT_RGB48LE : AV_PIX_FMT_RGB24;
  // A null list means that the encoder does not declare its formats, so the source format is tried
  // as it is.
  if (codec.pix_fmts == nullptr) return source;
  auto offers = [&codec](AVPixelFormat wanted) {
    for (const AVPixelFormat* f = codec.pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
      if (*f == wanted) return true;
    }
    return false;
  };
  // H.264 chosen by default plays everywhere as 8-bit 4:2:0.
  if (settings.codec.empty() && codec.id == AV_CODEC_ID_H264 && offers(AV_PIX_FMT_YUV420P)) {
    return AV_PIX_FMT_YUV420P;
  }
  // An encoder that takes RGB at the render's depth (FFV1) gets it as it is, losslessly.
  const AVPixelFormat deepRgb[] = {AV_PIX_FMT_RGB48LE, AV_PIX_FMT_GBRP16LE};
  // The first format offered wins; RGB24 leads because it is the layout of the source itself.
  const AVPixelFormat eightBitRgb[] = {AV_PIX_FMT_RGB24, AV_PIX_FMT_BGR0, AV_PIX_FMT_GBRP};
  for (AVPixelFormat f : deep ? std::vector<AVPixelFormat>(std::begin(deepRgb), std::end(deepRgb))
                              : std::vector<AVPixelFormat>(std::begin(eightBitRgb), std::end(eightBitRgb))) {
    if (offers(f)) return f;
  }
  return avcodec_find_best_pix_fmt_of_list(codec.pix_fmts, source, 0, nullptr);
}

// Needs format to be allocated already, since the muxer's flags decide one of the encoder's.
// Everything set on the context before avcodec_open2 is what the encoder starts with.
bool MovieWriter::State::OpenEncoder(const AVCodec& codec, std::string* error) {
  encoder.reset(avcodec_alloc_context3(&codec));
  if (!encoder) return Fail("out of memory", error);
  // The duration of one frame in seconds: 160 ticks of 4800 make 160/4800, reduced below to 1/30.
  AVRational frameTime = av_make_q(settings.ticksPerFrame, kTicksPerSecond);
  // A declared rate such as 30000/1001 runs at the ticks of its whole-number neighbour; the
  // movie says the rate itself.
  if (settings.frameRate.num > 0) {
    // Duration is the inverse of rate, so 30000/1001 frames per second becomes 1001/30000 of a
    // second.
    frameTime = av_make_q(settings.frameRate.den, settings.frameRate.num);
  }
  av_reduce(&frameTime.num, &frameTime.den, frameTime.num, frameTime.den, INT32_MAX);
  encoder->width = settings.width;
  encoder->height = settings.height;
  encoder->time_base = frameTime;
  encoder->framerate = av_inv_q(frameTime);
  encoder->pix_fmt = ChooseFormat(codec);
  encoder->field_order = FieldOrderOf(settings.fields);
  // One thread: the same render writes the same bytes on every machine (FFV1 cuts its frames
  // into as many slices as it has threads).
  encoder->thread_count = 1;
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(encoder->pix_fmt);
  bool rgbFormat = descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) != 0;
  if (rgbFormat) {
    encoder->colorspace = AVCOL_SPC_RGB;
    encoder->color_range = AVCOL_RANGE_JPEG;
  } else {
    encoder->colorspace =
        settings.height >= kHighDefinitionLines ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    encoder->color_range = AVCOL_RANGE_MPEG;
  }
  if (IsInterlacedRender(settings.fields)) {
    // Lets encoders that support it code the two fields' rows apart and search for motion per
    // field.
    encoder->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
  }
  // Such containers keep the codec's headers once, outside the packets. The encoder must know
  // before it is opened, because it makes them then.
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  AVDictionary* options = nullptr;
  if (settings.codec.empty() && codec.id == AV_CODEC_ID_H264) {
    av_dict_set(&options, "crf", kDefaultH264Quality, 0);
  }
  // x264 codes the field order into the stream only when told it outright.
  if (std::string(codec.name) == "libx264" && IsInterlacedRender(settings.fields)) {
    av_dict_set(&options, "x264-params",
                settings.fields == RenderFields::kEven ? "tff=1" : "bff=1", 0);
  }
  int code = avcodec_open2(encoder.get(), &codec, &options);
  // avcodec_open2 leaves the options it did not recognise in the dictionary, so it is freed before
  // the result is looked at, on success and failure alike.
  av_dict_free(&options);
  if (code < 0) {
    return Fail(std::string("the ") + codec.name + " encoder cannot be opened: " +
                    AvErrorText(code),
                error);
  }
  // RGB has no subsampled chroma that could mix the fields, so it is converted as whole frames.
  byField = IsInterlacedRender(settings.fields) && !rgbFormat &&
            bmm::MovieFrameConverter::ConvertsByField(encoder->pix_fmt, settings.height);
  return true;
}

// Makes one scaler for whole frames or one per field. Source and target have the same size, so
// only the pixel format, range and chroma sampling change.
bool MovieWriter::State::MakeScalers(std::string* error) {
  int parts = byField ? 2 : 1;
  const int* matrix = sws_getCoefficients(encoder->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709
                                                                                 : SWS_CS_ITU601);
  for (int part = 0; part < parts; ++part) {
    scalers[part].reset(sws_alloc_context());
    SwsContext* context = scalers[part].get();
    if (context == nullptr) return Fail("out of memory", error);
    // The first field takes the extra row of an odd height: 5 rows split into (5 - 0 + 1) / 2 = 3
    // and (5 - 1 + 1) / 2 = 2. Convert must count the same way.
    int rows = byField ? (settings.height - part + 1) / 2 : settings.height;
    av_opt_set_int(context, "sws_flags", SWS_BICUBIC | SWS_ACCURATE_RND, 0);
    av_opt_set_int(context, "srcw", settings.width, 0);
    av_opt_set_int(context, "srch", rows, 0);
    av_opt_set_int(context, "src_format", SourceFormat(), 0);
    av_opt_set_int(context, "dstw", settings.width, 0);
    av_opt_set_int(context, "dsth", rows, 0);
    av_opt_set_int(context, "dst_format", encoder->pix_fmt, 0);
    // The rendered RGB uses the full range of values; the target's range follows the tag given to
    // the encoder.
    av_opt_set_int(context, "src_range", 1, 0);
    av_opt_set_int(context, "dst_range", encoder->color_range == AVCOL_RANGE_JPEG ? 1 : 0, 0);
    if (byField) {
      av_opt_set_int(context, "dst_v_chr_pos",
                     part == 0 ? kTopFieldChromaRow : kBottomFieldChromaRow, 0);
    }
    if (sws_init_context(context, nullptr, nullptr) < 0) {
      return Fail(std::string("frames cannot be converted to ") +
                      av_get_pix_fmt_name(encoder->pix_fmt),
                  error);
    }
    // Sets the matrix that matches the movie's colour tag, with brightness 0 and contrast and
    // saturation at 1.0.
    sws_setColorspaceDetails(context, matrix, 1, matrix,
                             encoder->color_range == AVCOL_RANGE_JPEG ? 1 : 0, 0, kUnitScale,
                             kUnitScale);
  }
  return true;
}

// The steps depend on one another: the muxer's flags shape the encoder, the encoder's format
// shapes the scalers and the frame, and the header needs the stream's parameters and an open file.
// After a failure the writer must not be given frames.
bool MovieWriter::Open(const std::string& path, const MovieOutputSettings& settings,
                       std::string* error) {
  bmm::QuietLibav();
  State& s = *state;
  s.path = path;
  s.settings = settings;
  const Container* container = ContainerOf(path);
  if (container == nullptr) return s.Fail("not a movie name (.mkv, .mov, .avi, .mp4)", error);
  if (!MakeParentFolders(path, error) || !s.file.Open(path, error)) return false;
  AVFormatContext* raw = nullptr;
  std::string temporary = s.file.TemporaryPath();
  // The muxer is named outright, so the format does not depend on how the temporary file is
  // called.
  int code = avformat_alloc_output_context2(&raw, nullptr, container->muxer, temporary.c_str());
  if (code < 0 || raw == nullptr) return s.Fail("no " + std::string(container->muxer) + " muxer", error);
  s.format.reset(raw);
  const AVCodec* codec = s.ChooseCodec(*container, error);
  if (codec == nullptr) return false;
  if (!s.OpenEncoder(*codec, error) || !s.MakeScalers(error)) return false;
  s.stream = avformat_new_stream(s.format.get(), nullptr);
  s.frame.reset(av_frame_alloc());
  s.packet.reset(av_packet_alloc());
  if (s.stream == nullptr || !s.frame || !s.packet) return s.Fail("out of memory", error);
  // Copied only after the encoder is open, when its headers exist for the muxer to store.
  avcodec_parameters_from_context(s.stream->codecpar, s.encoder.get());
  // Only a wish: avformat_write_header may replace it with the container's own time base, which is
  // why Drain rescales.
  s.stream->time_base = s.encoder->time_base;
  s.stream->avg_frame_rate = s.encoder->framerate;
  s.frame->format = s.encoder->pix_fmt;
  s.frame->width = settings.width;
  s.frame->height = settings.height;
  // Allocates by the format, width and height set just above, so those must come first.
  if ((code = av_frame_get_buffer(s.frame.get(), 0)) < 0) return s.Fail(AvErrorText(code), error);
  // The file protocol, whatever the name looks like (FFmpeg would take "pipe:" or a URL at its
  // start as a protocol).
  std::error_code ignored;
  const std::string url = "file:" + std::filesystem::absolute(temporary, ignored).string();
  if ((code = avio_open(&s.format->pb, url.c_str(), AVIO_FLAG_WRITE)) < 0) {
    return s.Fail(AvErrorText(code), error);
  }
  if ((code = avformat_write_header(s.format.get(), nullptr)) < 0) {
    // Muxers that know what they hold say so; others (QuickTime's) take more than they list.
    if (avformat_query_codec(s.format->oformat, codec->id, FF_COMPLIANCE_NORMAL) == 0) {
      *error = "--codec " + std::string(codec->name) + ": a " + container->extension +
               " movie cannot hold that codec";
      return false;
    }
    return s.Fail("the container cannot be started: " + AvErrorText(code), error);
  }
  bool codecSays = bmm::CodecSignalsInterlacing(codec->id);
  // A notice needs all three: a render with fields, a container without a place for their order,
  // and a codec that does not signal it either. It is no error, and Open still succeeds.
  if (IsInterlacedRender(settings.fields) && !container->carriesFieldOrder && !codecSays) {
    s.notice = path + ": a " + std::string(container->extension) +
               " movie has no place for the field order; the stream does not declare " +
               FieldsWord(settings.fields);
  }
  return true;
}

// Fills the reused frame from the image, in one pass or field by field, the second field woven
// between the rows of the first.
bool MovieWriter::State::Convert(const OutputPixels& image, std::string* error) {
  int height = settings.height;
  const uint8_t* pixels = static_cast<const uint8_t*>(image.Data());
  int rgbStride = static_cast<int>(image.RowBytes());
  // The encoder may still hold a reference to the previous picture's buffer. This gives the frame
  // a buffer of its own in that case, so that the new picture does not overwrite one still being
  // encoded.
  int code = av_frame_make_writable(frame.get());
  if (code < 0) return Fail(AvErrorText(code), error);
  int parts = byField ? 2 : 1;
  int step = byField ? 2 : 1;
  int planes = av_pix_fmt_count_planes(encoder->pix_fmt);
  for (int part = 0; part < parts; ++part) {
    int rows = byField ? (height - part + 1) / 2 : height;
    // With rows of 4320 bytes, the second field starts at byte 4320 and steps 8640, so it reads
    // rows 1, 3, 5 and so on.
    const uint8_t* source[1] = {pixels + static_cast<ptrdiff_t>(part) * rgbStride};
    int sourceStride[1] = {rgbStride * step};
    uint8_t* target[AV_NUM_DATA_POINTERS] = {};
    int targetStride[AV_NUM_DATA_POINTERS] = {};
    for (int p = 0; p < planes; ++p) {
      // The same offset and doubled step apply to each plane, so chroma rows alternate between the
      // fields as luma rows do.
      target[p] = frame->data[p] + static_cast<ptrdiff_t>(part) * frame->linesize[p];
      targetStride[p] = frame->linesize[p] * step;
    }
    if (sws_scale(scalers[part].get(), source, sourceStride, 0, rows, target, targetStride) <= 0) {
      return Fail("a frame cannot be converted for the encoder", error);
    }
  }
  return true;
}

// Moves every packet that is ready from the encoder to the muxer. EAGAIN (more frames are needed)
// and EOF (the flush is complete) both end it successfully, so a frame that yields no packet yet
// is normal.
bool MovieWriter::State::Drain(std::string* error) {
  for (;;) {
    int code = avcodec_receive_packet(encoder.get(), packet.get());
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) return Fail("the encoder failed: " + AvErrorText(code), error);
    // From frame counts to the stream's units: frame 3 at 1/30 becomes 100 in a stream that counts
    // milliseconds.
    av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // Takes over the packet's data and leaves the packet blank, even on failure, so it can be
    // reused without being unreferenced.
    code = av_interleaved_write_frame(format.get(), packet.get());
    if (code < 0) return Fail(AvErrorText(code), error);
  }
}

PixelLayout MovieWriter::Layout() const {
  return {SampleOf(state->settings.depth), kRgbChannels};
}

bool MovieWriter::WriteFrame(const OutputPixels& image, std::string* error) {
  State& s = *state;
  // Convert reads rows by the settings' size, so a smaller image would be read past its end.
  if (image.Width() != s.settings.width || image.Height() != s.settings.height ||
      !(image.Layout() == Layout())) {
    return s.Fail("a frame of another size or layout", error);
  }
  if (!s.Convert(image, error)) return false;
  s.frame->pts = s.nextPts++;
  // The order is marked on each frame as well as on the encoder; top_field_first stays 0 for both
  // odd and progressive renders.
  s.frame->interlaced_frame = IsInterlacedRender(s.settings.fields) ? 1 : 0;
  s.frame->top_field_first = s.settings.fields == RenderFields::kEven ? 1 : 0;
  int code = avcodec_send_frame(s.encoder.get(), s.frame.get());
  if (code < 0) return s.Fail("the encoder refused a frame: " + AvErrorText(code), error);
  // Draining after each frame keeps room in the encoder, so that the next send is not turned away
  // with EAGAIN.
  return s.Drain(error);
}

// Until the last step succeeds, the movie has not been put in place under its final name.
bool MovieWriter::Finish(std::string* error) {
  State& s = *state;
  // A null frame tells the encoder that no more will come, so Drain then gets the delayed packets
  // up to EOF. AVERROR_EOF here means that the flush had already begun.
  int code = avcodec_send_frame(s.encoder.get(), nullptr);
  if (code < 0 && code != AVERROR_EOF) return s.Fail(AvErrorText(code), error);
  if (!s.Drain(error)) return false;
  // Must follow the last packet, since muxers complete their indexes and durations here.
  if ((code = av_write_trailer(s.format.get())) < 0) {
    return s.Fail("the container cannot be ended: " + AvErrorText(code), error);
  }
  // Closing writes out what is still buffered, so a full disk may show only now; hence the check
  // before the commit. It also sets pb to null, which keeps the deleter from closing it again.
  if ((code = avio_closep(&s.format->pb)) < 0) return s.Fail(AvErrorText(code), error);
  return s.file.Commit(error);
}

}  // namespace minihost
