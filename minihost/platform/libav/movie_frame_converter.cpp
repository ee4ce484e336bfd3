#include "minihost/bmm/movie_frame_converter.h"

#include <cstring>
#include <memory>
#include <new>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include "minihost/bmm/movie_row_widening.h"
#include "minihost/process/task_pool.h"

namespace minihost::bmm {
namespace {

// Frames of this many lines and more are high definition: untagged, they use BT.709.
constexpr int kHighDefinitionLines = 720;
// libswscale's chroma positions are in 1/256 of a luma sample. In an interlaced 4:2:0 frame the
// chroma rows of the top field lie a quarter of the way down between its two luma rows, those
// of the bottom field three quarters of the way.
constexpr int kTopFieldChromaRow = 64;
constexpr int kBottomFieldChromaRow = 192;
constexpr int kUnitScale = 1 << 16;  // libswscale's 1.0 for brightness, contrast, saturation
constexpr int kSwsMatrixCount = 11;  // libswscale's matrices follow FFmpeg's colour spaces 0..10

constexpr int kEightBits = 8;
constexpr int kRgbChannels = 3;
constexpr int kRgbaChannels = 4;

size_t PartIndex(FramePart part) { return static_cast<size_t>(part); }

int FieldOf(FramePart part) { return part == FramePart::kOddField ? 1 : 0; }

// The matrix a frame's colours were coded with: its tag, else the usual default for its height.
int MatrixOf(const AVFrame& frame) {
  int tag = frame.colorspace;
  bool untagged = tag == AVCOL_SPC_UNSPECIFIED || tag == AVCOL_SPC_RESERVED ||
                  tag == AVCOL_SPC_RGB || tag < 0 || tag >= kSwsMatrixCount;
  if (!untagged) return tag;
  return frame.height >= kHighDefinitionLines ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
}

bool IsFullRange(const AVFrame& frame) {
  if (frame.color_range == AVCOL_RANGE_JPEG) return true;
  switch (frame.format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ411P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ444P:
      return true;
    default:
      return false;
  }
}

// The formats libswscale reads without its own range handling: the full-range "J" formats
// are their plain counterparts, with the range given apart.
AVPixelFormat WithoutRangeAlias(AVPixelFormat format) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
      return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ411P:
      return AV_PIX_FMT_YUV411P;
    case AV_PIX_FMT_YUVJ422P:
      return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ440P:
      return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ444P:
      return AV_PIX_FMT_YUV444P;
    default:
      return format;
  }
}

// Whether every plane's rows run from the top down, as a field's rows are read in place.
bool RowsRunDown(const AVFrame& frame) {
  int planes = av_pix_fmt_count_planes(static_cast<AVPixelFormat>(frame.format));
  for (int p = 0; p < planes && p < AV_NUM_DATA_POINTERS; ++p) {
    if (frame.linesize[p] <= 0) return false;
  }
  return planes > 0;
}

bool IsYuv(AVPixelFormat format) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  return descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) == 0 &&
         descriptor->nb_components >= 3;
}

}  // namespace

bool MovieFrameConverter::ConvertsByField(AVPixelFormat format, int height) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  if (descriptor == nullptr || (descriptor->flags & AV_PIX_FMT_FLAG_PLANAR) == 0) return false;
  if ((descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_HWACCEL)) != 0) return false;
  if (descriptor->nb_components < 3) return false;
  // A frame of one row has no second field.
  if (height < 2) return false;
  if (descriptor->log2_chroma_h == 1) return descriptor->log2_chroma_w <= 1;
  return descriptor->log2_chroma_h == 0 && descriptor->log2_chroma_w == 2;
}

SwsContext* MovieFrameConverter::ScalerFor(const Setup& setup) {
  Scaler& scaler = scalers[static_cast<size_t>(setup.part)];
  if (scaler.context && scaler.setup == setup) return scaler.context.get();
  scaler.context.reset(sws_alloc_context());
  SwsContext* context = scaler.context.get();
  if (context == nullptr) return nullptr;
  // libswscale's bicubic default, as FFmpeg's own tools use it. Interpolating the chroma to
  // every column and exact rounding (its other flags) bring movies that FFmpeg made further
  // from their source, since its encoders subsample the chroma to match this default.
  av_opt_set_int(context, "sws_flags", SWS_BICUBIC, 0);
  av_opt_set_int(context, "srcw", setup.sourceWidth, 0);
  av_opt_set_int(context, "srch", setup.sourceHeight, 0);
  av_opt_set_int(context, "src_format", setup.sourceFormat, 0);
  av_opt_set_int(context, "dstw", setup.targetWidth, 0);
  av_opt_set_int(context, "dsth", setup.targetHeight, 0);
  av_opt_set_int(context, "dst_format", setup.targetFormat, 0);
  av_opt_set_int(context, "src_range", setup.fullRange ? 1 : 0, 0);
  av_opt_set_int(context, "dst_range", 1, 0);
  const AVPixFmtDescriptor* descriptor =
      av_pix_fmt_desc_get(static_cast<AVPixelFormat>(setup.sourceFormat));
  if (setup.part != FramePart::kWhole && descriptor != nullptr && descriptor->log2_chroma_h == 1) {
    av_opt_set_int(context, "src_v_chr_pos",
                   setup.part == FramePart::kEvenField ? kTopFieldChromaRow : kBottomFieldChromaRow,
                   0);
  }
  if (sws_init_context(context, nullptr, nullptr) < 0) {
    scaler.context.reset();
    return nullptr;
  }
  if (IsYuv(static_cast<AVPixelFormat>(setup.sourceFormat))) {
    const int* coefficients = sws_getCoefficients(setup.matrix);
    sws_setColorspaceDetails(context, coefficients, setup.fullRange ? 1 : 0, coefficients, 1, 0,
                             kUnitScale, kUnitScale);
  }
  scaler.setup = setup;
  return context;
}

bool MovieFrameConverter::PreparePart(const AVFrame& frame, FramePart part,
                                      AVPixelFormat targetFormat, int targetWidth,
                                      int targetHeight, PreparedPart* prepared,
                                      std::string* failure) {
  const bool whole = part == FramePart::kWhole;
  MovieFieldPlanes& field = fieldPlanes[static_cast<size_t>(FieldOf(part))];
  if (!whole && !field.Take(frame, FieldOf(part))) throw std::bad_alloc();
  Setup setup;
  setup.sourceFormat = WithoutRangeAlias(static_cast<AVPixelFormat>(frame.format));
  setup.sourceWidth = frame.width;
  setup.sourceHeight = whole ? frame.height : field.Height();
  setup.targetWidth = targetWidth;
  setup.targetHeight = whole ? targetHeight : setup.sourceHeight;
  setup.targetFormat = targetFormat;
  setup.matrix = MatrixOf(frame);
  setup.fullRange = IsFullRange(frame);
  setup.part = part;
  SwsContext* context = ScalerFor(setup);
  if (context == nullptr) {
    const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame.format));
    *failure = std::string("frames of pixel format ") + (name ? name : "unknown") +
               " cannot be converted";
    return false;
  }
  ScalerPicture& picture = pictures[PartIndex(part)];
  if (!picture.Resize(targetFormat, setup.targetWidth, setup.targetHeight)) {
    throw std::bad_alloc();
  }
  prepared->context = context;
  prepared->planes = whole ? frame.data : field.Planes();
  prepared->strides = whole ? frame.linesize : field.Strides();
  prepared->rows = setup.sourceHeight;
  return true;
}

bool MovieFrameConverter::ConvertPrepared(FramePart part, const PreparedPart& prepared,
                                          PixelStorage* storage, std::string* failure) {
  ScalerPicture& picture = pictures[PartIndex(part)];
  if (sws_scale(prepared.context, prepared.planes, prepared.strides, 0, prepared.rows,
                picture.Planes(), picture.Strides()) <= 0) {
    *failure = "the frame cannot be converted to RGB";
    return false;
  }
  Store(part, storage);
  return true;
}

void MovieFrameConverter::Store(FramePart part, PixelStorage* storage) const {
  const ScalerPicture& picture = pictures[PartIndex(part)];
  const int first = FieldOf(part);
  const int step = part == FramePart::kWhole ? 1 : 2;
  const int width = storage->Width();
  const int channels = picture.Format() == AV_PIX_FMT_RGB24 ? kRgbChannels : kRgbaChannels;
  for (int r = 0; r < picture.Height(); ++r) {
    BMM_Color_64* out = storage->Row(first + r * step);
    if (picture.Format() == AV_PIX_FMT_RGBA64) {
      std::memcpy(out, picture.Row(r), sizeof(BMM_Color_64) * static_cast<size_t>(width));
    } else {
      WidenMovieRow(picture.Row(r), channels, width, out);
    }
  }
}

bool MovieFrameConverter::Convert(const AVFrame& frame, bool interlaced, PixelStorage* storage,
                                  std::string* failure) {
  auto format = static_cast<AVPixelFormat>(frame.format);
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  if (descriptor == nullptr || frame.width <= 0 || frame.height <= 0) {
    *failure = "the decoded frame has no pixel format";
    return false;
  }
  const bool sameSize = frame.width == storage->Width() && frame.height == storage->Height();
  const bool byField =
      interlaced && sameSize && ConvertsByField(format, frame.height) && RowsRunDown(frame);
  const bool alpha = (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
  const AVPixelFormat target = descriptor->comp[0].depth > kEightBits ? AV_PIX_FMT_RGBA64
                               : alpha                               ? AV_PIX_FMT_RGBA
                                                                     : AV_PIX_FMT_RGB24;
  const int width = storage->Width();
  const int height = storage->Height();
  if (!byField) {
    PreparedPart whole;
    return PreparePart(frame, FramePart::kWhole, target, width, height, &whole, failure) &&
           ConvertPrepared(FramePart::kWhole, whole, storage, failure);
  }
  // The scalers and buffers are made (or kept) here; the fields, which share nothing then
  // (each has its scaler, its picture and its rows of the storage), are converted at once
  // where a second processor can take one.
  static constexpr FramePart kFields[] = {FramePart::kEvenField, FramePart::kOddField};
  std::array<PreparedPart, 2> prepared;
  for (size_t i = 0; i < prepared.size(); ++i) {
    if (!PreparePart(frame, kFields[i], target, width, height, &prepared[i], failure)) {
      return false;
    }
  }
  if (!fieldHelper) fieldHelper = std::make_unique<TaskPool>(UsableProcessors() > 1 ? 1 : 0);
  std::array<std::string, 2> failures;
  std::array<bool, 2> converted{};
  ParallelFor(fieldHelper.get(), 2, 1, [&](int64_t begin, int64_t end) {
    for (auto i = static_cast<size_t>(begin); i < static_cast<size_t>(end); ++i) {
      converted[i] = ConvertPrepared(kFields[i], prepared[i], storage, &failures[i]);
    }
  });
  for (size_t i = 0; i < failures.size(); ++i) {
    if (!converted[i]) {
      *failure = failures[i];
      return false;
    }
  }
  return true;
}

}  // namespace minihost::bmm
