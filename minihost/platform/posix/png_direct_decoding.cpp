#include "minihost/bmm/png_direct_decoding.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

#include "minihost/bmm/png_file.h"
#include "minihost/bmm/png_row_filters.h"
#include "minihost/process/frame_memory.h"

namespace minihost::bmm {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kColourRgb = 2;
constexpr int kColourRgba = 6;
constexpr size_t kChunkOverhead = 12;  // length, type, CRC
constexpr int kStorageChannels = 4;
// A file's bytes and its inflated rows: frame-sized, in frame memory (kept idle between frames).
using Buffer = std::vector<unsigned char, FrameAllocator<unsigned char>>;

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

constexpr uint16_t kOpaque = 0xFFFF;

// Row y of 8-bit pixels into the storage's row y: each value v as 257 × v, which is v in both
// bytes of its 16-bit slot; alpha 65535 where the file has none.
void StoreEightBitRow(const unsigned char* row, size_t width, int channels, BMM_Color_64* out) {
  size_t x = 0;
#if defined(__SSE4_1__)
  // Four pixels at a time, of 16 bytes read (the last four of which three channels leave for
  // the next round) while they lie inside the row.
  const __m128i spread = channels == kStorageChannels
                             ? _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)
                             : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i alpha = channels == kStorageChannels ? _mm_setzero_si128()
                                                     : _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; x * channels + 16 <= width * channels; x += 4) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x * channels));
    const __m128i bytes = _mm_or_si128(_mm_shuffle_epi8(in, spread), alpha);
    auto* lanes = reinterpret_cast<__m128i*>(out + x);
    _mm_storeu_si128(lanes, _mm_unpacklo_epi8(bytes, bytes));
    _mm_storeu_si128(lanes + 1, _mm_unpackhi_epi8(bytes, bytes));
  }
#endif
  for (; x < width; ++x) {
    const unsigned char* p = row + x * channels;
    out[x] = {static_cast<uint16_t>(p[0] * 257), static_cast<uint16_t>(p[1] * 257),
              static_cast<uint16_t>(p[2] * 257),
              channels == kStorageChannels ? static_cast<uint16_t>(p[3] * 257) : kOpaque};
  }
}

// Row y of 16-bit pixels (big-endian) into the storage's row y in the machine's order; alpha
// 65535 where the file has none.
void StoreSixteenBitRow(const unsigned char* row, size_t width, int channels, BMM_Color_64* out) {
  const size_t pixelBytes = static_cast<size_t>(channels) * 2;
  size_t x = 0;
#if defined(__SSE4_1__)
  // Two pixels at a time, of 16 bytes read while they lie inside the row.
  const __m128i swap = channels == kStorageChannels
                           ? _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14)
                           : _mm_setr_epi8(1, 0, 3, 2, 5, 4, -1, -1, 7, 6, 9, 8, 11, 10, -1, -1);
  const __m128i alpha = channels == kStorageChannels
                            ? _mm_setzero_si128()
                            : _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  for (; x * pixelBytes + 16 <= width * pixelBytes; x += 2) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x * pixelBytes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                     _mm_or_si128(_mm_shuffle_epi8(in, swap), alpha));
  }
#endif
  auto value = [](const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); };
  for (; x < width; ++x) {
    const unsigned char* p = row + x * pixelBytes;
    out[x] = {value(p), value(p + 2), value(p + 4),
              channels == kStorageChannels ? value(p + 6) : kOpaque};
  }
}

// Where to inflate the rows: at the end of the frame's own pixels when they fit there, which
// spares each decoding thread a buffer of the whole image that it would touch afresh; else
// (16-bit RGBA, one byte a row larger than its pixels) in the thread's buffer. A row of the
// file takes rowBytes + 1 bytes and its pixels 8 per pixel, more when the file has fewer than 8
// bytes a pixel, so the inflated rows, laid at the end, each begin at or after the end of the
// pixels of every row above them: storing the rows from the top never reaches a row not yet
// read.
unsigned char* InflatedRowsPlace(PixelStorage* storage, size_t rowBytes, size_t inflatedBytes,
                                 Buffer* buffer) {
  if (rowBytes + 1 <= static_cast<size_t>(storage->Width()) * sizeof(BMM_Color_64)) {
    const size_t pixelBytes = storage->PixelCount() * sizeof(BMM_Color_64);
    return reinterpret_cast<unsigned char*>(storage->Data()) + (pixelBytes - inflatedBytes);
  }
  buffer->resize(inflatedBytes);
  return buffer->data();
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
  const size_t inflatedBytes = (rowBytes + 1) * expected.height;
  unsigned char* rows = InflatedRowsPlace(storage, rowBytes, inflatedBytes, &inflated);
  if (libdeflate_zlib_decompress(decompressor.get(), data, size, rows, inflatedBytes, nullptr) !=
      LIBDEFLATE_SUCCESS) {
    return false;
  }
  // Each row copied out, unfiltered and at once, while it is in the cache, stored in the
  // frame's pixels. The copy keeps the row for the next one's unfiltering: where the rows were
  // inflated into the frame, storing a row may overwrite what it was read from.
  const int channels = expected.colourType == kColourRgba ? 4 : 3;
  thread_local std::vector<unsigned char> current, previous;
  current.resize(rowBytes);
  previous.assign(rowBytes, 0);
  for (uint32_t y = 0; y < expected.height; ++y) {
    const unsigned char* row = rows + y * (rowBytes + 1);
    std::memcpy(current.data(), row + 1, rowBytes);
    if (!UnfilterPngRow(row[0], current.data(), previous.data(), rowBytes, bpp)) return false;
    BMM_Color_64* out = storage->Row(static_cast<int>(y));
    if (expected.bitDepth == 8) {
      StoreEightBitRow(current.data(), expected.width, channels, out);
    } else {
      StoreSixteenBitRow(current.data(), expected.width, channels, out);
    }
    current.swap(previous);
  }
  return true;
}

}  // namespace minihost::bmm
