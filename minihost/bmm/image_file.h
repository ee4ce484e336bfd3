// One image or movie file open for reading with OpenImageIO. A still image has one frame; a
// movie has one frame per subimage. Frames are read as 16-bit RGBA (8-bit s becomes 257 × s,
// alpha 65535 where the file has none), resized when the file's frame differs in size from the
// storage it is read into.
#pragma once

#include <OpenImageIO/oiioversion.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/pixel_storage.h"

OIIO_NAMESPACE_BEGIN
class ImageInput;
class ImageSpec;
OIIO_NAMESPACE_END

namespace minihost::bmm {

struct ImageHeader {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  bool movie = false;
  int64_t frameCount = 1;  // 1 for a still image
};

class ImageFile {
 public:
  ~ImageFile();
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  // Opens file and reads its header; refuses, before any pixel is read, a file that is missing,
  // unreadable, empty, of a format that cannot be read, or whose declared size or frame count
  // exceeds the limits of image_limits.h.
  static BmmError Open(const std::filesystem::path& file, std::unique_ptr<ImageFile>* opened);

  const ImageHeader& Header() const { return header; }
  const std::filesystem::path& Path() const { return path; }

  // Reads frame (0 for a still image) into storage, resized to the storage's size when its own
  // size differs. On failure the storage may hold part of the frame.
  BmmError ReadFrame(int64_t frame, PixelStorage* storage);

 private:
  ImageFile(std::filesystem::path file, std::unique_ptr<OIIO::ImageInput> input);
  BmmError ReadHeader();
  BmmError ReadSameSize(int subimage, const OIIO::ImageSpec& spec, PixelStorage* storage);
  BmmError Failure(BitmapStatus status, const std::string& reason) const;

  std::filesystem::path path;
  std::unique_ptr<OIIO::ImageInput> input;
  ImageHeader header;
};

}  // namespace minihost::bmm
