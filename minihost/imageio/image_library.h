// The image formats other than PNG, read and written through OpenImageIO. OpenImageIO brings
// some 260 libraries, whose loading and symbol binding would cost every start of the program
// more than the rest of its start-up together; so it lives in a library of its own
// (libminihost-images.so, beside libminihost), which is loaded the first time a file of
// another format is read or written. PNG files never load it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/pixel_storage.h"
#include "minihost/render/output_pixels.h"

namespace minihost {

// What OpenImageIO does for the host. Every call is safe from several threads at once.
class ImageLibrary {
 public:
  virtual ~ImageLibrary() = default;

  // Opens file with the reader OpenImageIO picks, as OpenFrameReader promises.
  virtual bmm::BmmError OpenImage(const std::filesystem::path& file,
                                  std::unique_ptr<bmm::FrameReader>* opened) const = 0;
  // Resamples the pixels of from onto the size of to (file names the frame in an error).
  virtual bmm::BmmError Resize(const std::filesystem::path& file, const bmm::PixelStorage& from,
                               bmm::PixelStorage* to) const = 0;

  // The pixels a file of path's format is written from when 8 or 16 bits (asked) are asked
  // for: see ImageFileLayout. Answers false with *error naming the file.
  virtual bool FileLayout(const std::string& path, OutputSample asked, PixelLayout* layout,
                          std::string* error) const = 0;
  // Writes width × height pixels of channels interleaved values of handed (row after row) to
  // path, stored with the bits asked (or what the format settles on); colours are stored as
  // they are, not premultiplied by alpha. Answers false with *error naming the file.
  virtual bool WritePixels(const std::string& path, int width, int height, int channels,
                           OutputSample handed, OutputSample asked, const void* pixels,
                           std::string* error) const = 0;

  // Draws text, left-aligned from x and centred on line y, in the grey level (0 to 1) with the
  // font file at size pixels, into width × height 16-bit RGB pixels. Answers false with
  // *error giving the reason.
  virtual bool DrawText(uint16_t* rgb, int width, int height, int x, int y,
                        const std::string& text, const std::string& font, int size, float grey,
                        std::string* error) const = 0;
};

// The image library, loaded on the first call; null with *error giving the reason when it
// cannot be loaded.
const ImageLibrary* LoadImageLibrary(std::string* error);

}  // namespace minihost

// The library's one exported function, which LoadImageLibrary looks up.
extern "C" const minihost::ImageLibrary* MinihostImageLibrary();
