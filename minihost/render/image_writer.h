// Writes images to files with OpenImageIO; the format follows the extension. Every file is
// encoded into memory and then written through an AtomicOutput: a library that would end the
// process on a failed write never sees the disk, and a failed write leaves no part of a file.
#pragma once

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "minihost/core/atomic_output.h"
#include "minihost/render/channel_quantization.h"
#include "minihost/render/frame_image.h"
#include "minihost/render/frame_image_writer.h"

namespace minihost {

// One image file being written: Open, then Output()->write_image or write_scanlines, then
// Finish. The encoder writes into memory (a format that cannot, straight into the temporary
// file), and Finish puts the file in place.
class ImageFileWriter {
 public:
  // Creates the encoder for path's extension and opens it with spec. Answers false with *error
  // "cannot write PATH: REASON".
  bool Open(const std::string& path, const OIIO::ImageSpec& spec, std::string* error);
  // The opened encoder; its spec() tells the pixel type it settled on.
  OIIO::ImageOutput& Output() { return *output; }
  // Closes the encoder and writes the file in place when written is true and the encoder
  // succeeded; else removes what was written. Answers false with *error naming the file.
  bool Finish(bool written, std::string* error);

 private:
  std::string path;
  std::unique_ptr<OIIO::ImageOutput> output;
  std::vector<unsigned char> encoded;
  std::unique_ptr<OIIO::Filesystem::IOVecOutput> memory;
  AtomicOutput file;
};

// Writes width × height pixels of channels interleaved values of type to path.
bool WritePixels(const std::string& path, int width, int height, int channels,
                 OIIO::TypeDesc type, const void* pixels, std::string* error);

}  // namespace minihost
