// Image files written on Linux: PNG with the host's own encoder (png_encoder.h), every other
// format through the image library (minihost/imageio/image_library.h), which is loaded for it.
// Besides what frame_image_writer.h declares for every platform:
#pragma once

#include <string>

#include "minihost/render/channel_quantization.h"
#include "minihost/render/frame_image_writer.h"
#include "minihost/render/output_pixels.h"

namespace minihost {

// Whether path's extension is .png, whatever its letter case.
bool IsPngName(const std::string& path);

// Writes width × height pixels of channels (3: RGB, 4: RGBA) interleaved values of sample (8-
// or 16-bit integers, row after row) to path, in the bits of sample where the format holds
// them. Answers false with *error naming the file and the reason.
bool WritePixels(const std::string& path, int width, int height, int channels,
                 OutputSample sample, const void* pixels, std::string* error);

}  // namespace minihost
