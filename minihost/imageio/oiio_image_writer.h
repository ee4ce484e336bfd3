// Writes images to files with OpenImageIO; the format follows the extension. Every file is
// encoded into memory and then written through an AtomicOutput: a library that would end the
// process on a failed write never sees the disk, and a failed write leaves no part of a file.
#pragma once

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <memory>
#include <string>
#include <vector>

#include "minihost/process/atomic_output.h"
#include "minihost/render/output_pixels.h"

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

// The layout of the pixels a file of path's format is written from when asked (8 or 16 bits)
// is asked for: RGBA, or RGB when the format has no alpha; the asked integers where the format
// holds them, else 8 bits; floats for a floating-point format.
bool OiioFileLayout(const std::string& path, OutputSample asked, PixelLayout* layout,
                    std::string* error);

// Writes width × height pixels of channels interleaved values of handed to path, asking the
// encoder for the integers of asked; colours are not premultiplied by alpha.
bool OiioWritePixels(const std::string& path, int width, int height, int channels,
                     OutputSample handed, OutputSample asked, const void* pixels,
                     std::string* error);

}  // namespace minihost
