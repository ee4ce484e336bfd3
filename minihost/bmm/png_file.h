// One PNG file open for reading with libpng, the frame reader of PNG images: every colour
// type and depth, palettes, transparency and interlacing, read as OpenImageIO reads them
// (grey to all three colours, palettes to their colours, transparency to an alpha channel,
// depths below 8 bits spread to 8), without loading OpenImageIO.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/pixel_storage.h"

namespace minihost::bmm {

// The file's header as libpng reads it.
struct PngHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
  bool transparency = false;  // a tRNS chunk: becomes an alpha channel
};

// Whether file begins with the PNG signature (false when it cannot be read).
bool HasPngSignature(const std::filesystem::path& file);

class PngFile final : public FrameReader {
 public:
  ~PngFile() override;

  // Opens file and reads its header; refuses, before any pixel is read, a file that is missing,
  // unreadable, empty, cut short, no PNG, or whose declared size exceeds the limits of
  // image_limits.h.
  static BmmError Open(const std::filesystem::path& file, std::unique_ptr<PngFile>* opened);

  const ImageHeader& Header() const override { return header; }
  const std::filesystem::path& Path() const override { return path; }
  BmmError ReadFrame(int64_t frame, PixelStorage* storage) override;
  // At the file's own size: the direct decoder and libpng both write every row whole.
  bool WritesEveryPixel(int width, int height) const override;

 private:
  explicit PngFile(std::filesystem::path file);
  BmmError ReadSameSize(PixelStorage* storage);
  BmmError Failure(BitmapStatus status, const std::string& reason) const;

  std::filesystem::path path;
  ImageHeader header;
  PngHeader layout;  // what the header said at opening; a file changed since is refused
};

}  // namespace minihost::bmm
