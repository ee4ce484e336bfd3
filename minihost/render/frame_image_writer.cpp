/*
 * Asks for the layout of path's format first, converts the float image to it, then writes those
 * pixels; no layout, no file.
 */
#include "minihost/render/frame_image_writer.h"

namespace minihost {

bool WriteFrameImage(const std::string& path, const FrameImage& image, OutputDepth depth,
                     std::string* error) {
  PixelLayout layout;
  if (!ImageFileLayout(path, depth, &layout, error)) return false;
  OutputPixels pixels;
  pixels.ConvertFrom(image, layout, nullptr);
  return WriteImagePixels(path, pixels, depth, error);
}

}  // namespace minihost
