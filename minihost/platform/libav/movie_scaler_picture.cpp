#include "minihost/bmm/movie_scaler_picture.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace minihost::bmm {
namespace {

// Row starts aligned for the widest vector registers libswscale uses (AVX-512), which is also
// how far past a row's end av_image_alloc leaves room.
constexpr int kRowAlignment = 64;

}  // namespace

bool ScalerPicture::Resize(AVPixelFormat wanted, int wantedWidth, int wantedHeight) {
  if (memory && wanted == format && wantedWidth == width && wantedHeight == height) return true;
  memory.reset();
  format = AV_PIX_FMT_NONE;
  width = 0;
  height = 0;
  uint8_t* pointers[4] = {};
  int linesizes[4] = {};
  if (av_image_alloc(pointers, linesizes, wantedWidth, wantedHeight, wanted, kRowAlignment) < 0) {
    return false;
  }
  memory.reset(pointers[0]);
  for (size_t p = 0; p < planes.size(); ++p) {
    planes[p] = pointers[p];
    strides[p] = linesizes[p];
  }
  format = wanted;
  width = wantedWidth;
  height = wantedHeight;
  return true;
}

}  // namespace minihost::bmm
