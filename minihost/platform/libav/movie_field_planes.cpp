#include "minihost/bmm/movie_field_planes.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace minihost::bmm {
namespace {

// Spare bytes after a copied plane, as libavcodec leaves after its own buffers: libswscale's
// vector code may read a block past a row's end.
constexpr size_t kReadPadding = 64;

// Rows of a plane that is subsampled by 2^shift vertically, for a picture of `rows` rows.
int SubsampledRows(int rows, int shift) { return -((-rows) >> shift); }

// The vertical subsampling of plane: the chroma's for a plane that holds chroma (U or V), none
// for luma and alpha.
int VerticalShiftOf(const AVPixFmtDescriptor& descriptor, int plane) {
  for (int c = 1; c < descriptor.nb_components && c <= 2; ++c) {
    if (descriptor.comp[c].plane == plane) return descriptor.log2_chroma_h;
  }
  return 0;
}

}  // namespace

bool MovieFieldPlanes::Take(const AVFrame& frame, int field) {
  const auto format = static_cast<AVPixelFormat>(frame.format);
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  planes.fill(nullptr);
  strides.fill(0);
  height = (frame.height - field + 1) / 2;
  const int planeCount = std::min(av_pix_fmt_count_planes(format), AV_NUM_DATA_POINTERS);
  for (int p = 0; p < planeCount; ++p) {
    const int shift = VerticalShiftOf(*descriptor, p);
    const int planeRows = SubsampledRows(frame.height, shift);
    const int needed = SubsampledRows(height, shift);
    const int own = (planeRows - field + 1) / 2;
    if (own >= needed) {
      planes[p] = frame.data[p] + static_cast<ptrdiff_t>(field) * frame.linesize[p];
      strides[p] = frame.linesize[p] * 2;
    } else if (!CopyShortPlane(frame, field, p, planeRows, needed)) {
      return false;
    }
  }
  return true;
}

bool MovieFieldPlanes::CopyShortPlane(const AVFrame& frame, int field, int plane, int planeRows,
                                      int rows) {
  const size_t stride = static_cast<size_t>(frame.linesize[plane]);
  const size_t bytes = stride * static_cast<size_t>(rows) + kReadPadding;
  AvMemory& copy = copies[static_cast<size_t>(plane)];
  if (!copy || copyBytes[static_cast<size_t>(plane)] < bytes) {
    copy.reset(static_cast<uint8_t*>(av_malloc(bytes)));
    copyBytes[static_cast<size_t>(plane)] = copy ? bytes : 0;
    if (!copy) return false;
  }
  const int own = (planeRows - field + 1) / 2;
  for (int r = 0; r < rows; ++r) {
    const int source = own > 0 ? field + 2 * std::min(r, own - 1) : planeRows - 1;
    std::memcpy(copy.get() + stride * static_cast<size_t>(r),
                frame.data[plane] + static_cast<ptrdiff_t>(source) * frame.linesize[plane],
                stride);
  }
  std::memset(copy.get() + stride * static_cast<size_t>(rows), 0, kReadPadding);
  planes[static_cast<size_t>(plane)] = copy.get();
  strides[static_cast<size_t>(plane)] = frame.linesize[plane];
  return true;
}

}  // namespace minihost::bmm
