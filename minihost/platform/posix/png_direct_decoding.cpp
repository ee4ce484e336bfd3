#include "minihost/bmm/png_direct_decoding.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "minihost/bmm/eight_bit_widening.h"
#include "minihost/bmm/png_file.h"
#include "minihost/process/frame_memory.h"

namespace minihost::bmm {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kColourRgb = 2;
constexpr int kColourRgba = 6;
constexpr size_t kChunkOverhead = 12;  // length, type, CRC
constexpr int kStorageChannels = 4;
// A file's bytes and its inflated rows: frame-sized, in frame memory (large pages).
using Buffer = std::vector<unsigned char, FrameAllocator<unsigned char>>;
enum Filter : unsigned char { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The whole file, or false when it cannot be read.
bool ReadWhole(const std::filesystem::path& file, Buffer* bytes) {
  std::FILE* stream = std::fopen(file.c_str(), "rb");
  if (!stream) return false;
  bool read = std::fseek(stream, 0, SEEK_END) == 0;
  const long size = read ? std::ftell(stream) : -1;
  read = read && size > 0 && std::fseek(stream, 0, SEEK_SET) == 0;
  if (read) {
    bytes->resize(static_cast<size_t>(size));
    read = std::fread(bytes->data(), 1, bytes->size(), stream) == bytes->size();
  }
  std::fclose(stream);
  return read;
}

// The image data of a file of the expected header, its chunks' CRCs checked: the data chunks
// joined (in place when there is one), or false.
bool ImageData(const Buffer& bytes, const PngHeader& expected, Buffer* joined,
               const unsigned char** data, size_t* size) {
  if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature))
    return false;
  size_t at = sizeof kSignature;
  int dataChunks = 0;
  bool header = false, ended = false, dataDone = false;
  while (!ended && at + kChunkOverhead <= bytes.size()) {
    const uint32_t length = BigEndian32(&bytes[at]);
    if (length > bytes.size() - at - kChunkOverhead) return false;
    const unsigned char* type = &bytes[at + 4];
    const unsigned char* body = type + 4;
    if (libdeflate_crc32(0, type, length + 4) != BigEndian32(body + length)) return false;
    const bool critical = (type[0] & 0x20) == 0;
    if (!header && std::memcmp(type, "IHDR", 4) != 0) return false;  // the header comes first
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (header || length != 13) return false;
      header = BigEndian32(body) == expected.width && BigEndian32(body + 4) == expected.height &&
               body[8] == expected.bitDepth && body[9] == expected.colourType && body[10] == 0 &&
               body[11] == 0 && body[12] == 0;
      if (!header) return false;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!header || dataDone) return false;
      if (dataChunks++ == 0) {
        *data = body;
        *size = length;
      } else {
        if (dataChunks == 2) joined->assign(*data, *data + *size);
        joined->insert(joined->end(), body, body + length);
      }
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    } else if (std::memcmp(type, "tRNS", 4) == 0 || critical) {
      return false;  // transparency, a palette or an unknown critical chunk: libpng's
    } else if (dataChunks > 0) {
      dataDone = true;
    }
    at += length + kChunkOverhead;
  }
  if (!ended || dataChunks == 0) return false;
  if (dataChunks > 1) {
    *data = joined->data();
    *size = joined->size();
  }
  return true;
}

inline unsigned char Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
  return static_cast<unsigned char>(pb <= pc ? b : c);
}

// Undoes row's filter in place, bpp bytes per pixel, above the row before (unfiltered) or
// zeros. Answers false for a filter PNG does not have.
bool Unfilter(unsigned char filter, unsigned char* row, const unsigned char* above, size_t bytes,
              size_t bpp) {
  switch (filter) {
    case kNone: return true;
    case kSub:
      for (size_t i = bpp; i < bytes; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - bpp]);
      return true;
    case kUp:
      for (size_t i = 0; i < bytes; ++i) row[i] = static_cast<unsigned char>(row[i] + above[i]);
      return true;
    case kAverage:
      for (size_t i = 0; i < bytes; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        row[i] = static_cast<unsigned char>(row[i] + ((left + above[i]) >> 1));
      }
      return true;
    case kPaeth:
      for (size_t i = 0; i < bytes; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        const int corner = i >= bpp ? above[i - bpp] : 0;
        row[i] = static_cast<unsigned char>(row[i] + Paeth(left, above[i], corner));
      }
      return true;
    default: return false;
  }
}

// One unfiltered row into the storage's row y: 8-bit RGBA packed from the storage's start
// (widened afterwards), 16-bit values swapped into the machine's order in their slots.
void StoreRow(const unsigned char* row, const PngHeader& header, int y, PixelStorage* storage) {
  const size_t width = header.width;
  const int channels = header.colourType == kColourRgba ? 4 : 3;
  if (header.bitDepth == 8) {
    unsigned char* out = reinterpret_cast<unsigned char*>(storage->Data()) + y * width * kStorageChannels;
    if (channels == kStorageChannels) {
      std::memcpy(out, row, width * kStorageChannels);
      return;
    }
    for (size_t x = 0; x < width; ++x, row += 3, out += 4) {
      out[0] = row[0];
      out[1] = row[1];
      out[2] = row[2];
      out[3] = 0xFF;
    }
    return;
  }
  BMM_Color_64* out = storage->Data() + y * width;
  auto value = [](const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); };
  for (size_t x = 0; x < width; ++x, row += channels * 2) {
    out[x] = {value(row), value(row + 2), value(row + 4),
              channels == kStorageChannels ? value(row + 6) : uint16_t{0xFFFF}};
  }
}

struct DecompressorRelease {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

bool DecodePngDirectly(const std::filesystem::path& file, const PngHeader& expected,
                       PixelStorage* storage) {
  if ((expected.colourType != kColourRgb && expected.colourType != kColourRgba) ||
      (expected.bitDepth != 8 && expected.bitDepth != 16) || expected.transparency ||
      storage->Width() != static_cast<int>(expected.width) ||
      storage->Height() != static_cast<int>(expected.height)) {
    return false;
  }
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorRelease> decompressor(
      libdeflate_alloc_decompressor());
  // Kept from frame to frame of the thread, like the frames themselves all of one size.
  thread_local Buffer bytes, joined, inflated;
  if (!decompressor || !ReadWhole(file, &bytes)) return false;
  const unsigned char* data = nullptr;
  size_t size = 0;
  joined.clear();
  if (!ImageData(bytes, expected, &joined, &data, &size)) return false;
  const size_t bpp = (expected.colourType == kColourRgba ? 4 : 3) * (expected.bitDepth / 8);
  const size_t rowBytes = bpp * expected.width;
  inflated.resize((rowBytes + 1) * expected.height);
  if (libdeflate_zlib_decompress(decompressor.get(), data, size, inflated.data(), inflated.size(),
                                 nullptr) != LIBDEFLATE_SUCCESS) {
    return false;
  }
  std::vector<unsigned char> zeros(rowBytes, 0);
  const unsigned char* above = zeros.data();
  for (uint32_t y = 0; y < expected.height; ++y) {
    unsigned char* row = &inflated[y * (rowBytes + 1)];
    if (!Unfilter(row[0], row + 1, above, rowBytes, bpp)) return false;
    StoreRow(row + 1, expected, static_cast<int>(y), storage);
    above = row + 1;
  }
  if (expected.bitDepth == 8) WidenEightBit(kStorageChannels, storage);
  return true;
}

}  // namespace minihost::bmm
