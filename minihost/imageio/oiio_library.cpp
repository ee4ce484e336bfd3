// The image library's one object: what OpenImageIO does for the host, behind ImageLibrary.
#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

#include "minihost/imageio/image_library.h"
#include "minihost/imageio/oiio_image_file.h"
#include "minihost/imageio/oiio_image_writer.h"

namespace minihost {
namespace {

constexpr int kRgb = 3;

// Keeps no state of its own, so one const object can serve every caller; each override forwards to
// a free function or does its work on the caller's buffers.
class OiioLibrary final : public ImageLibrary {
 public:
  bmm::BmmError OpenImage(const std::filesystem::path& file,
                          std::unique_ptr<bmm::FrameReader>* opened) const override {
    // Open fills a pointer to the concrete ImageFile, so a local one is needed before the move
    // converts it to the FrameReader base. Open resets it first and sets it only on success, so on
    // an error the caller's pointer ends up null.
    std::unique_ptr<bmm::ImageFile> image;
    bmm::BmmError error = bmm::ImageFile::Open(file, &image);
    *opened = std::move(image);
    return error;
  }

  bmm::BmmError Resize(const std::filesystem::path& file, const bmm::PixelStorage& from,
                       bmm::PixelStorage* to) const override {
    return bmm::ResizePixels(file, from, to);
  }

  bool FileLayout(const std::string& path, OutputSample asked, PixelLayout* layout,
                  std::string* error) const override {
    return OiioFileLayout(path, asked, layout, error);
  }

  bool WritePixels(const std::string& path, int width, int height, int channels,
                   OutputSample handed, OutputSample asked, const void* pixels,
                   std::string* error) const override {
    return OiioWritePixels(path, width, height, channels, handed, asked, pixels, error);
  }

  bool DrawText(uint16_t* rgb, int width, int height, int x, int y, const std::string& text,
                const std::string& font, int size, float grey,
                std::string* error) const override {
    // The buffer wraps the caller's memory instead of allocating, so the text lands directly in
    // rgb, which must hold width × height × 3 tightly packed values.
    OIIO::ImageBuf strip(OIIO::ImageSpec(width, height, kRgb, OIIO::TypeDesc::UINT16), rgb);
    // Colours are given as floats whatever the buffer's type: 1.0 becomes 65535 in these 16-bit
    // pixels.
    const float colour[kRgb] = {grey, grey, grey};
    // With these alignments x is the text's left edge and y its vertical middle, not its baseline.
    if (OIIO::ImageBufAlgo::render_text(strip, x, y, text, size, font, colour,
                                        OIIO::ImageBufAlgo::TextAlignX::Left,
                                        OIIO::ImageBufAlgo::TextAlignY::Center)) {
      return true;
    }
    *error = strip.geterror();
    // A failure that left no text on the buffer may have left it in the library's global error.
    if (error->empty()) *error = OIIO::geterror();
    return false;
  }
};

}  // namespace
}  // namespace minihost

extern "C" const minihost::ImageLibrary* MinihostImageLibrary() {
  // Built on the first call and kept until the process ends; the caller borrows the pointer and
  // must not delete it.
  static const minihost::OiioLibrary library;
  return &library;
}
