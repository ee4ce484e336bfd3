// One image file open for reading with OpenImageIO, the frame reader of still images. A still
// image has one frame; a file that OpenImageIO reads as a movie has one frame per subimage.
#pragma once

#include <OpenImageIO/oiioversion.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/pixel_storage.h"

OIIO_NAMESPACE_BEGIN
class ImageInput;
class ImageSpec;
OIIO_NAMESPACE_END

namespace minihost::bmm {

class ImageFile final : public FrameReader {
 public:
  ~ImageFile() override;

  // Opens file and reads its header; refuses, before any pixel is read, a file that is missing,
  // unreadable, empty, of a format that cannot be read, or whose declared size or frame count
  // exceeds the limits of image_limits.h.
  static BmmError Open(const std::filesystem::path& file, std::unique_ptr<ImageFile>* opened);

  const ImageHeader& Header() const override { return header; }
  const std::filesystem::path& Path() const override { return path; }
  BmmError ReadFrame(int64_t frame, PixelStorage* storage) override;

 private:
  ImageFile(std::filesystem::path file, std::unique_ptr<OIIO::ImageInput> input);
  BmmError ReadHeader();
  BmmError ReadSameSize(int subimage, const OIIO::ImageSpec& spec, PixelStorage* storage);
  BmmError Failure(BitmapStatus status, const std::string& reason) const;

  std::filesystem::path path;
  std::unique_ptr<OIIO::ImageInput> input;
  ImageHeader header;
};

// Resamples the pixels of from onto the size of to; file names the frame in an error.
BmmError ResizePixels(const std::filesystem::path& file, const PixelStorage& from, PixelStorage* to);

}  // namespace minihost::bmm
