/*
 * Treats a negative width or height as zero, which leaves an image without pixels.
 */
#include "minihost/render/frame_image.h"

namespace minihost {

FrameImage::FrameImage(int w, int h, RgbaColor fill)
    : width(w > 0 ? w : 0),
      height(h > 0 ? h : 0),
      pixels(static_cast<size_t>(width) * height, fill) {}

}  // namespace minihost
