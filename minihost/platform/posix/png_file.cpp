#include "minihost/bmm/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "minihost/bmm/eight_bit_widening.h"
#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/image_limits.h"
#include "minihost/bmm/png_direct_decoding.h"
#include "minihost/bmm/png_completeness.h"
#include "minihost/imageio/image_library.h"
#include "minihost/process/library_reason.h"

namespace minihost::bmm {
namespace {

namespace fs = std::filesystem;

constexpr size_t kSignatureBytes = 8;
constexpr size_t kStreamBuffer = size_t{1} << 16;
constexpr png_uint_32 kOpaqueFiller = 0xFFFF;      // libpng cuts it to 0xFF for 8-bit rows
constexpr int kStorageChannels = 4;

// What libpng reports when it stops, kept until the decoding function returns: libpng leaves
// its functions by longjmp, which must not pass over anything that needs its destructor, so
// the functions that call libpng hold plain data only.
struct Decoding {
  std::jmp_buf jump;
  char reason[256] = "";
};

void OnError(png_structp png, png_const_charp message) {
  auto* decoding = static_cast<Decoding*>(png_get_error_ptr(png));
  std::snprintf(decoding->reason, sizeof decoding->reason, "%s", message ? message : "");
  std::longjmp(decoding->jump, 1);
}

// Warnings (an ancillary chunk's bad CRC, an unknown chunk) leave the pixels as they are.
void OnWarning(png_structp, png_const_charp) {}

// The channels the file holds once palettes and transparency become colours and alpha.
int FileChannels(const PngHeader& header) {
  int colour = (header.colourType & PNG_COLOR_MASK_COLOR) ? 3 : 1;
  bool alpha = (header.colourType & PNG_COLOR_MASK_ALPHA) || header.transparency;
  return colour + (alpha ? 1 : 0);
}

// Asks libpng for 8- or 16-bit RGBA rows, 16-bit values in the machine's byte order.
void AskForRgba(png_structp png, png_infop info, const PngHeader& header) {
  if (header.colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (!(header.colourType & PNG_COLOR_MASK_COLOR)) {
    if (header.bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
  }
  if (header.transparency) png_set_tRNS_to_alpha(png);
  if (!(header.colourType & PNG_COLOR_MASK_ALPHA) && !header.transparency) {
    png_set_add_alpha(png, kOpaqueFiller, PNG_FILLER_AFTER);
  }
  if (header.bitDepth == 16) {
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    if (first == 1) png_set_swap(png);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

bool SameLayout(const PngHeader& a, const PngHeader& b) {
  return a.width == b.width && a.height == b.height && a.bitDepth == b.bitDepth &&
         a.colourType == b.colourType && a.transparency == b.transparency;
}

// Reads the header from the start of stream into *header; with rows, also the image into
// them, when the header is still *expected (the rows were made for it). Answers false with
// decoding->reason set when libpng stops or the header is another.
bool Decode(std::FILE* stream, PngHeader* header, const PngHeader* expected, png_bytepp rows,
            Decoding* decoding) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, decoding, OnError, OnWarning);
  if (!png) {
    std::snprintf(decoding->reason, sizeof decoding->reason, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(decoding->jump)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // The limits of image_limits.h are checked on the header; libpng's own would stop first.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  std::rewind(stream);
  png_init_io(png, stream);
  png_read_info(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  header->bitDepth = png_get_bit_depth(png, info);
  header->colourType = png_get_color_type(png, info);
  header->transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (rows && !SameLayout(*header, *expected)) {
    std::snprintf(decoding->reason, sizeof decoding->reason, "the file changed while it was open");
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  if (rows) {
    AskForRgba(png, info, *header);
    png_read_image(png, rows);
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The row pointers of storage for rows of `bytes` bytes per pixel packed from its start.
std::vector<png_bytep> PackedRows(PixelStorage* storage, size_t bytes) {
  std::vector<png_bytep> rows(static_cast<size_t>(storage->Height()));
  auto* base = reinterpret_cast<png_bytep>(storage->Data());
  const size_t rowBytes = static_cast<size_t>(storage->Width()) * bytes;
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = base + y * rowBytes;
  return rows;
}

// The file open for one read, through a buffer larger than stdio's default (fewer reads).
// Each read opens the file anew: the header it finds there is checked against the one the
// reader was opened with.
struct Stream {
  explicit Stream(const fs::path& name) : file(std::fopen(name.c_str(), "rb")) {
    if (file) std::setvbuf(file, nullptr, _IOFBF, kStreamBuffer);
  }
  ~Stream() {
    if (file) std::fclose(file);
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  std::FILE* file;
};

}  // namespace

bool HasPngSignature(const fs::path& file) {
  std::FILE* stream = std::fopen(file.c_str(), "rb");
  if (!stream) return false;
  unsigned char signature[kSignatureBytes];
  const bool png = std::fread(signature, 1, kSignatureBytes, stream) == kSignatureBytes &&
                   png_sig_cmp(signature, 0, kSignatureBytes) == 0;
  std::fclose(stream);
  return png;
}

PngFile::PngFile(fs::path file) : path(std::move(file)) {}

PngFile::~PngFile() = default;

BmmError PngFile::Failure(BitmapStatus status, const std::string& reason) const {
  return FileError(status, path.string(), reason);
}

BmmError PngFile::Open(const fs::path& file, std::unique_ptr<PngFile>* opened) {
  opened->reset();
  FileStamp stamp;
  if (BmmError error = CheckReadableFile(file, &stamp); error.Failed()) return error;
  if (stamp.size == 0) return FileError(kBmmBadFile, file.string(), "empty file");
  if (BmmError error = CheckPngCompleteness(file, stamp.size); error.Failed()) return error;
  std::unique_ptr<PngFile> result(new PngFile(file));
  Stream stream(file);
  if (!stream.file) return FileError(kBmmUnreadable, file.string(), "cannot be opened");
  PngHeader& png = result->layout;
  Decoding decoding;
  if (!Decode(stream.file, &png, nullptr, nullptr, &decoding)) {
    return FileError(kBmmBadFile, file.string(),
                     "damaged or not a valid image: " +
                         LibraryReason(decoding.reason, "libpng gives no reason"));
  }
  if (png.width > kMaxImageSide || png.height > kMaxImageSide ||
      int64_t{png.width} * png.height > kMaxImagePixels) {
    return FileError(kBmmTooLarge, file.string(),
                     "declared size " + std::to_string(png.width) + " x " +
                         std::to_string(png.height) + " exceeds the limit of " +
                         std::to_string(kMaxImageSide) + " on a side and " +
                         std::to_string(kMaxImagePixels) + " pixels");
  }
  ImageHeader& header = result->header;
  header.width = static_cast<int>(png.width);
  header.height = static_cast<int>(png.height);
  header.channels = FileChannels(png);
  header.hasAlpha = header.channels == 2 || header.channels == kStorageChannels;
  // Depths below 8 bits (and palettes) count as 8, the bits they are read in.
  header.bitsPerChannel = png.bitDepth == 16 ? 16 : 8;
  *opened = std::move(result);
  return BmmError::Ok();
}

BmmError PngFile::ReadSameSize(PixelStorage* storage) {
  if (DecodePngDirectly(path, layout, storage)) return BmmError::Ok();
  const bool sixteen = header.bitsPerChannel == 16;
  std::vector<png_bytep> rows =
      PackedRows(storage, sixteen ? sizeof(BMM_Color_64) : kStorageChannels);
  Stream stream(path);
  if (!stream.file) return Failure(kBmmUnreadable, "cannot be opened");
  PngHeader read;
  Decoding decoding;
  if (!Decode(stream.file, &read, &layout, rows.data(), &decoding)) {
    return Failure(kBmmBadFile, "damaged or truncated: " +
                                    LibraryReason(decoding.reason, "libpng gives no reason"));
  }
  if (!sixteen) WidenEightBit(kStorageChannels, storage);
  return BmmError::Ok();
}

bool PngFile::WritesEveryPixel(int width, int height) const {
  return width == header.width && height == header.height;
}

BmmError PngFile::ReadFrame(int64_t frame, PixelStorage* storage) {
  if (frame != 0) return Failure(kBmmBadFrame, "no frame " + std::to_string(frame));
  try {
    if (header.width == storage->Width() && header.height == storage->Height()) {
      return ReadSameSize(storage);
    }
    PixelStorage own(header.width, header.height, PixelStorage::Unfilled{});
    if (BmmError error = ReadSameSize(&own); error.Failed()) return error;
    std::string reason;
    const ImageLibrary* library = LoadImageLibrary(&reason);
    if (!library) return Failure(kBmmBadFile, "cannot be resized: " + reason);
    return library->Resize(path, own, storage);
  } catch (const std::bad_alloc&) {
    return Failure(kBmmNoMemory, "out of memory");
  }
}

}  // namespace minihost::bmm
