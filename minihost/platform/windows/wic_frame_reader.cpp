// The bitmap manager's frame reader on Windows: still images through the platform's own codecs
// (WIC), 8 or 16 bits per channel, read as 16-bit RGBA. Movies are not read on Windows. A frame
// of another size than the storage it is read into is scaled to it by nearest pixel.
#include <wincodec.h>
#include <windows.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/image_limits.h"
#include "minihost/platform/windows/com_ptr.h"
#include "minihost/platform/windows/wic_pixel_layouts.h"

namespace minihost::bmm {
namespace {

using minihost::windows::ComApartment;
using minihost::windows::ComPtr;
using minihost::windows::FindPixelLayout;
using minihost::windows::PixelLayout;
using minihost::windows::RowBytes;
using minihost::windows::ToRgba64;

// Formats with alpha that the host does not read itself (premultiplied, palettes with
// transparency come converted): read through the converter to 32-bit BGRA.
bool HasAlphaChannel(const WICPixelFormatGUID& format) {
  // None of these four is in the host's own layout table, so CopyFrame sends them through the
  // converter; the answer here only decides whether the header reports alpha.
  const GUID withAlpha[] = {GUID_WICPixelFormat32bppPBGRA, GUID_WICPixelFormat32bppPRGBA,
                            GUID_WICPixelFormat64bppPRGBA, GUID_WICPixelFormat64bppPBGRA};
  for (const GUID& g : withAlpha) {
    if (IsEqualGUID(g, format)) return true;
  }
  return false;
}

// The decoder is opened by the wide path, so names outside the ANSI code page work; the narrow
// form goes only into messages.
std::wstring WidePath(const std::filesystem::path& file) { return file.wstring(); }

std::string HresultText(HRESULT hr) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%08lX", static_cast<unsigned long>(hr));
  return buffer;
}

// Reads the single frame of a still image. Only the path and the header last between calls: Open
// and each ReadFrame decode the file afresh through local COM pointers. Open has to succeed before
// ReadFrame, which relies on the size and alpha flag it puts in the header.
class WicImageReader final : public FrameReader {
 public:
  explicit WicImageReader(std::filesystem::path file) : path(std::move(file)) {}

  const ImageHeader& Header() const override { return header; }
  const std::filesystem::path& Path() const override { return path; }

  BmmError Open() {
    // Declared before the COM pointers so that it is destroyed after them: locals go in reverse
    // order, and interfaces must be released while COM is still up on this thread.
    ComApartment apartment;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (BmmError error = Decode(&factory, &frame); error.Failed()) return error;
    UINT width = 0;
    UINT height = 0;
    WICPixelFormatGUID format{};
    if (FAILED(frame->GetSize(&width, &height)) || FAILED(frame->GetPixelFormat(&format))) {
      return Failure(kBmmBadFile, "damaged or not a valid image: no size or pixel format");
    }
    // Tested while still unsigned, before the casts to int below; the product is taken in 64 bits
    // so that two large sides cannot wrap round and pass the pixel limit.
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<int64_t>(width) * height > kMaxImagePixels) {
      return Failure(kBmmTooLarge, "its size " + std::to_string(width) + "x" +
                                       std::to_string(height) + " is outside the limits");
    }
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    const PixelLayout* layout = FindPixelLayout(format);
    // A layout from the table tells by its channel count, so 24-bit BGR has no alpha and 32-bit
    // BGRA has; for other formats HasAlphaChannel decides.
    header.hasAlpha = layout != nullptr ? layout->channels == 4 : HasAlphaChannel(format);
    return BmmError::Ok();
  }

  BmmError ReadFrame(int64_t frameNumber, PixelStorage* storage) override {
    if (frameNumber != 0) return Failure(kBmmBadFrame, "no frame " + std::to_string(frameNumber));
    try {
      ComApartment apartment;
      ComPtr<IWICImagingFactory> factory;
      ComPtr<IWICBitmapFrameDecode> frame;
      if (BmmError error = Decode(&factory, &frame); error.Failed()) return error;
      // At equal size the pixels go straight into the caller's storage, which saves a second
      // full-size buffer.
      if (storage->Width() == header.width && storage->Height() == header.height) {
        return CopyFrame(factory.Get(), frame.Get(), storage);
      }
      // CopyFrame reads whole frames at the storage's size, so a frame of another size first needs
      // storage of its own.
      PixelStorage own(header.width, header.height);
      if (BmmError error = CopyFrame(factory.Get(), frame.Get(), &own); error.Failed()) {
        return error;
      }
      ScaleNearest(own, storage);
      return BmmError::Ok();
    } catch (const std::bad_alloc&) {
      // Both the full-size storage and CopyFrame's byte buffer can run out of memory; the
      // exception ends here as a status.
      return Failure(kBmmNoMemory, "out of memory");
    }
  }

 private:
  BmmError Failure(BitmapStatus status, const std::string& reason) const {
    return FileError(status, path.string(), reason);
  }

  // Opens the file as far as its first frame, for Open and ReadFrame alike. The status tells the
  // cases apart: a file no codec accepts is unsupported, while one that opens but yields no frame
  // is bad.
  BmmError Decode(ComPtr<IWICImagingFactory>* factory, ComPtr<IWICBitmapFrameDecode>* frame) {
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory->Out()));
    if (FAILED(hr)) return Failure(kBmmBadFile, "the image codecs are missing: " + HresultText(hr));
    ComPtr<IWICBitmapDecoder> decoder;
    const std::wstring wide = WidePath(path);
    hr = (*factory)->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                               WICDecodeMetadataCacheOnDemand, decoder.Out());
    if (FAILED(hr)) {
      return Failure(kBmmUnsupported,
                     "not an image format that can be read: " + HresultText(hr));
    }
    hr = decoder->GetFrame(0, frame->Out());
    if (FAILED(hr)) return Failure(kBmmBadFile, "damaged or not a valid image: " + HresultText(hr));
    return BmmError::Ok();
  }

  // Copies the frame's pixels in their own layout, or converted to 32-bit BGRA when the host
  // does not read that layout itself.
  BmmError CopyFrame(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame,
                     PixelStorage* storage) {
    WICPixelFormatGUID format{};
    if (FAILED(frame->GetPixelFormat(&format))) return Failure(kBmmBadFile, "no pixel format");
    // Borrowed, not owned: it points at the frame or at the converter, which is declared outside
    // the branch so that it lives until CopyPixels has run.
    IWICBitmapSource* source = frame;
    ComPtr<IWICFormatConverter> converter;
    const PixelLayout* layout = FindPixelLayout(format);
    if (layout == nullptr) {
      // The converter's target is itself in the table, so ToRgba64 below can read the result like
      // a native layout.
      layout = FindPixelLayout(GUID_WICPixelFormat32bppBGRA);
      if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
          FAILED(converter->Initialize(frame, layout->format, WICBitmapDitherTypeNone, nullptr,
                                       0.0, WICBitmapPaletteTypeCustom))) {
        return Failure(kBmmBadFile, "its pixels cannot be converted to RGBA");
      }
      source = converter.Get();
    }
    // Rows are packed without padding: 100 pixels of 24-bit BGR take 300 bytes. ToRgba64 walks the
    // buffer as one run of pixels and needs it so.
    const UINT stride = RowBytes(*layout, storage->Width());
    // Widened to size_t before multiplying, so that stride times height is not cut to 32 bits
    // where size_t is wider.
    std::vector<unsigned char> bytes(static_cast<size_t>(stride) * storage->Height());
    HRESULT hr = source->CopyPixels(nullptr, stride, static_cast<UINT>(bytes.size()), bytes.data());
    if (FAILED(hr)) return Failure(kBmmBadFile, "damaged or truncated: " + HresultText(hr));
    ToRgba64(*layout, bytes.data(), storage->PixelCount(), storage->Data());
    // A converted format without alpha still answers opaque alpha.
    if (!header.hasAlpha) {
      for (size_t i = 0; i < storage->PixelCount(); ++i) storage->Data()[i].a = 0xFFFF;
    }
    return BmmError::Ok();
  }

  // Each target pixel takes the source pixel at its index times from / to, rounded down: going
  // from 10 to 4 columns picks 0, 2, 5 and 7. As x stays below the target width, the result stays
  // below the source width; the products are 64-bit so they cannot overflow.
  static void ScaleNearest(const PixelStorage& from, PixelStorage* to) {
    for (int y = 0; y < to->Height(); ++y) {
      const int sourceY = static_cast<int>(static_cast<int64_t>(y) * from.Height() / to->Height());
      const BMM_Color_64* in = from.Row(sourceY);
      BMM_Color_64* out = to->Row(y);
      for (int x = 0; x < to->Width(); ++x) {
        out[x] = in[static_cast<int64_t>(x) * from.Width() / to->Width()];
      }
    }
  }

  std::filesystem::path path;
  ImageHeader header;
};

}  // namespace

// Clears *opened first and sets it only once Open has succeeded, so after a failure it holds null.
// The cheap file checks come before any codec is loaded, and an empty file gets a message of its
// own.
BmmError OpenFrameReader(const std::filesystem::path& file, std::unique_ptr<FrameReader>* opened) {
  opened->reset();
  FileStamp stamp;
  if (BmmError error = CheckReadableFile(file, &stamp); error.Failed()) return error;
  if (stamp.size == 0) return FileError(kBmmBadFile, file.string(), "empty file");
  try {
    auto reader = std::make_unique<WicImageReader>(file);
    if (BmmError error = reader->Open(); error.Failed()) return error;
    *opened = std::move(reader);
  } catch (const std::bad_alloc&) {
    return FileError(kBmmNoMemory, file.string(), "out of memory");
  }
  return BmmError::Ok();
}

}  // namespace minihost::bmm
