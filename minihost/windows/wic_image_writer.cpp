/*
 * Writes a rendered frame as an image file whose format follows from the path's extension. The
 * float pixels are first quantized to 8 or 16 bits with three or four channels, as the format
 * allows, then encoded through WIC into memory, and the finished bytes are written to disk in one
 * last step. A failure in the encoder therefore ends the job before the output path is touched.
 */
#include "minihost/windows/wic_image_writer.h"

#include <wincodec.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "minihost/core/atomic_output.h"
#include "minihost/render/channel_quantization.h"
#include "minihost/render/frame_image_writer.h"
#include "minihost/windows/com_ptr.h"
#include "minihost/windows/wic_pixel_layouts.h"

namespace minihost::windows {
namespace {

// The two flags steer how WriteFrameImage prepares the pixels; Encode itself uses only the
// container.
struct ContainerFormat {
  const char* extension;
  GUID container;
  bool alpha;
  bool sixteenBits;
};

const ContainerFormat kFormats[] = {
    {".png", GUID_ContainerFormatPng, true, true},   {".tif", GUID_ContainerFormatTiff, true, true},
    {".tiff", GUID_ContainerFormatTiff, true, true}, {".bmp", GUID_ContainerFormatBmp, false, false},
    {".jpg", GUID_ContainerFormatJpeg, false, false}, {".jpeg", GUID_ContainerFormatJpeg, false, false},
};

// Looks at the last extension alone, in lower case: "shot.v2.TIF" finds ".tif". A path without an
// extension, or with an unknown one, gives null. The result points into the static table, so
// nobody frees it.
const ContainerFormat* FormatOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const ContainerFormat& format : kFormats) {
    if (extension == format.extension) return &format;
  }
  return nullptr;
}

std::string HresultText(HRESULT hr) {
  if (hr == WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT) {
    return "the format cannot store pixels of this depth and channel count";
  }
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "the encoder failed (0x%08lX)", static_cast<unsigned long>(hr));
  return buffer;
}

// Encodes pixels into bytes in memory.
HRESULT Encode(const ContainerFormat& format, const InterleavedPixels& pixels,
               std::vector<unsigned char>* encoded) {
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()));
  if (FAILED(hr)) return hr;
  ComPtr<IStream> stream;
  // With a null handle the stream allocates its own growing memory, and TRUE makes it free that
  // memory when the stream is released.
  if (FAILED(hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()))) return hr;
  ComPtr<IWICBitmapEncoder> encoder;
  if (FAILED(hr = factory->CreateEncoder(format.container, nullptr, encoder.Out()))) return hr;
  if (FAILED(hr = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache))) return hr;
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  if (FAILED(hr = encoder->CreateNewFrame(frame.Out(), options.Out()))) return hr;
  // The option bag goes back unchanged, so the encoder uses its defaults.
  if (FAILED(hr = frame->Initialize(options.Get()))) return hr;
  if (FAILED(hr = frame->SetSize(static_cast<UINT>(pixels.width),
                                 static_cast<UINT>(pixels.height)))) {
    return hr;
  }
  // The encoder answers the format it stores closest to the one asked for; the channels are
  // rearranged into it here. One of another depth would change the values: refused.
  WICPixelFormatGUID stored = RedFirstLayout(pixels.channels, pixels.bits).format;
  if (FAILED(hr = frame->SetPixelFormat(&stored))) return hr;
  const PixelLayout* layout = FindPixelLayout(stored);
  if (layout == nullptr || layout->bits != pixels.bits) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
  const size_t count = static_cast<size_t>(pixels.width) * pixels.height;
  std::vector<unsigned char> bytes = FromRedFirst(pixels.data, pixels.channels, count, *layout);
  if (FAILED(hr = frame->WritePixels(static_cast<UINT>(pixels.height),
                                     RowBytes(*layout, pixels.width),
                                     static_cast<UINT>(bytes.size()), bytes.data()))) {
    return hr;
  }
  // The frame must be committed before the encoder; only after both is the stream a complete
  // image.
  if (FAILED(hr = frame->Commit())) return hr;
  if (FAILED(hr = encoder->Commit())) return hr;

  STATSTG stat = {};
  // The stream's size tells how many bytes to fetch. STATFLAG_NONAME leaves out the name, which
  // would otherwise have to be freed.
  if (FAILED(hr = stream->Stat(&stat, STATFLAG_NONAME))) return hr;
  encoded->resize(static_cast<size_t>(stat.cbSize.QuadPart));
  LARGE_INTEGER start = {};
  // Encoding has moved the stream position, so reading must start again from the beginning.
  if (FAILED(hr = stream->Seek(start, STREAM_SEEK_SET, nullptr))) return hr;
  ULONG read = 0;
  hr = stream->Read(encoded->data(), static_cast<ULONG>(encoded->size()), &read);
  if (FAILED(hr)) return hr;
  // Read can succeed with fewer bytes than asked for; a short read counts as a failure so that no
  // cut-off image is passed on.
  return read == encoded->size() ? S_OK : E_FAIL;
}

}  // namespace

bool FormatHasAlpha(const std::string& path) {
  const ContainerFormat* format = FormatOf(path);
  return format != nullptr && format->alpha;
}

bool FormatHasSixteenBits(const std::string& path) {
  const ContainerFormat* format = FormatOf(path);
  return format != nullptr && format->sixteenBits;
}

bool WriteImageFile(const std::string& path, const InterleavedPixels& pixels, std::string* error) {
  const ContainerFormat* format = FormatOf(path);
  if (format == nullptr) {
    *error = "cannot write " + path + ": no image format for its extension";
    return false;
  }
  std::vector<unsigned char> encoded;
  HRESULT hr;
  {
    // Lives only for this block. Encode releases its COM pointers as it returns, so they are gone
    // before the apartment ends, and the file is written after that.
    ComApartment apartment;
    hr = Encode(*format, pixels, &encoded);
  }
  if (FAILED(hr)) {
    *error = "cannot write " + path + ": " + HresultText(hr);
    return false;
  }
  return WriteFileAtomically(path, encoded.data(), encoded.size(), error);
}

}  // namespace minihost::windows

namespace minihost {

// Asking for 16 bits is a wish: a format without them gets 8 and no error. For ".jpg" with k16
// this gives three channels of 8 bits. An unknown extension also takes that path and is refused
// later by WriteImageFile.
bool WriteFrameImage(const std::string& path, const FrameImage& image, OutputDepth depth,
                     std::string* error) {
  const int channels = windows::FormatHasAlpha(path) ? 4 : 3;
  const bool sixteen = depth == OutputDepth::k16 && windows::FormatHasSixteenBits(path);
  // Counts channel values, not pixels: 1920x1080 with alpha needs 8294400. Reserving them up front
  // avoids repeated growth in the loop.
  const size_t count = static_cast<size_t>(image.Width()) * image.Height() * channels;
  std::vector<uint16_t> deep;
  std::vector<uint8_t> shallow;
  if (sixteen) deep.reserve(count); else shallow.reserve(count);
  for (int y = 0; y < image.Height(); ++y) {
    const RgbaColor* row = image.Row(y);
    for (int x = 0; x < image.Width(); ++x) {
      const float values[4] = {row[x].r, row[x].g, row[x].b, row[x].a};
      // With three channels the loop stops before values[3], so alpha is dropped and the colours
      // are not blended with it.
      for (int c = 0; c < channels; ++c) {
        if (sixteen) deep.push_back(ToSixteenBit(values[c]));
        else shallow.push_back(ToEightBit(values[c]));
      }
    }
  }
  // Holds a bare pointer into whichever vector was filled, so that vector must stay unchanged and
  // alive until WriteImageFile returns.
  windows::InterleavedPixels pixels{image.Width(), image.Height(), channels, sixteen ? 16 : 8,
                                    sixteen ? static_cast<const void*>(deep.data())
                                            : static_cast<const void*>(shallow.data())};
  return windows::WriteImageFile(path, pixels, error);
}

}  // namespace minihost
