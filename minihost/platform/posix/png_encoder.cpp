#include "minihost/render/png_encoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "minihost/bmm/png_row_filters.h"
#include "minihost/process/frame_memory.h"

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

namespace minihost {
namespace {

constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kMaxSide = 0x7FFFFFFF;      // PNG's limit on either side
constexpr size_t kMaxChunkData = 0x7FFFFFFF;   // PNG's limit on one chunk's length
constexpr int kHeaderBytes = 13;
constexpr unsigned char kColourType[] = {0, 4, 2, 6};  // by channels: grey, grey+alpha, RGB, RGBA
// libdeflate's level 6 (of 1 to 12), lazy matching, over rows filtered each by the filter that
// suits it: on frames of interlaced test footage (FFmpeg's testsrc2 at 1920 x 1080 and
// 3840 x 2160 16-bit, minihost's own clip at 720 x 486) 1 to 20 % fewer bytes than FFmpeg's PNG
// encoder writes, and faster than level 1 (whose searches are cheaper, but whose many small
// blocks each cost a Huffman code) over rows filtered by "up" alone.
constexpr int kCompressionLevel = 6;

void PutBigEndian32(uint32_t value, unsigned char* out) {
  out[0] = static_cast<unsigned char>(value >> 24);
  out[1] = static_cast<unsigned char>(value >> 16);
  out[2] = static_cast<unsigned char>(value >> 8);
  out[3] = static_cast<unsigned char>(value);
}

// Appends a chunk of type with data: its length, type, data and the CRC of type and data.
void AppendChunk(const char* type, const unsigned char* data, size_t size, EncodedPng* file) {
  unsigned char field[4];
  PutBigEndian32(static_cast<uint32_t>(size), field);
  file->insert(file->end(), field, field + 4);
  const size_t typeAt = file->size();
  file->insert(file->end(), type, type + 4);
  file->insert(file->end(), data, data + size);
  PutBigEndian32(static_cast<uint32_t>(libdeflate_crc32(0, file->data() + typeAt, size + 4)),
                 field);
  file->insert(file->end(), field, field + 4);
}

// The 16-bit values of in (bytes long) big-endian into out, as PNG stores them.
void StoreBigEndian(const unsigned char* in, size_t bytes, unsigned char* out) {
  size_t i = 0;
#if defined(__SSE4_1__)
  const __m128i swap = _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
  for (; i + 16 <= bytes; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), swap));
  }
#endif
  for (; i + 1 < bytes; i += 2) {
    uint16_t value;
    std::memcpy(&value, in + i, sizeof value);
    out[i] = static_cast<unsigned char>(value >> 8);
    out[i + 1] = static_cast<unsigned char>(value);
  }
}

// Row y as PNG stores it: 16-bit values big-endian. 8-bit rows are used where they lie.
const unsigned char* StoredRow(const PngPixels& pixels, int y, size_t bytes,
                               std::vector<unsigned char>* swapped) {
  const auto* row = static_cast<const unsigned char*>(pixels.data) + static_cast<size_t>(y) * pixels.rowBytes;
  if (pixels.bits == 8) return row;
  StoreBigEndian(row, bytes, swapped->data());
  return swapped->data();
}

// The image data before compression: each row after its filter byte, filtered by the filter
// that leaves it the longest runs of equal bytes.
void FilterRows(const PngPixels& pixels, size_t rowBytes, unsigned char* out) {
  const size_t pixelBytes = static_cast<size_t>(pixels.channels) * (pixels.bits / 8);
  std::vector<unsigned char> zeros(rowBytes, 0);
  std::vector<unsigned char> swapped[2];
  if (pixels.bits == 16) {
    swapped[0].resize(rowBytes);
    swapped[1].resize(rowBytes);
  }
  const unsigned char* above = zeros.data();
  for (int y = 0; y < pixels.height; ++y) {
    const unsigned char* row = StoredRow(pixels, y, rowBytes, &swapped[y % 2]);
    const bmm::PngRowFilter filter = bmm::ChoosePngRowFilter(row, above, rowBytes, pixelBytes);
    *out++ = static_cast<unsigned char>(filter);
    bmm::FilterPngRow(filter, row, above, rowBytes, pixelBytes, out);
    out += rowBytes;
    above = row;
  }
}

struct CompressorRelease {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// One compressor per thread: making one sets up tables of about a megabyte.
libdeflate_compressor* ThreadCompressor() {
  thread_local std::unique_ptr<libdeflate_compressor, CompressorRelease> compressor(
      libdeflate_alloc_compressor(kCompressionLevel));
  return compressor.get();
}

}  // namespace

bool EncodePng(const PngPixels& pixels, EncodedPng* file, std::string* error) {
  file->clear();
  if (pixels.width <= 0 || pixels.height <= 0 || static_cast<uint32_t>(pixels.width) > kMaxSide ||
      static_cast<uint32_t>(pixels.height) > kMaxSide) {
    *error = "a PNG image needs 1 to 2147483647 pixels on each side";
    return false;
  }
  if (pixels.channels < 1 || pixels.channels > 4 || (pixels.bits != 8 && pixels.bits != 16)) {
    *error = "a PNG image holds 1 to 4 channels of 8 or 16 bits";
    return false;
  }
  libdeflate_compressor* compressor = ThreadCompressor();
  if (!compressor) {
    *error = "out of memory";
    return false;
  }
  try {
    const size_t rowBytes = static_cast<size_t>(pixels.width) * pixels.channels * (pixels.bits / 8);
    // Kept from frame to frame of the thread: the frames of a render have one size, and memory
    // the thread has touched costs no page faults the next time.
    thread_local std::vector<unsigned char, FrameAllocator<unsigned char>> filtered;
    filtered.resize((rowBytes + 1) * static_cast<size_t>(pixels.height));
    FilterRows(pixels, rowBytes, filtered.data());
    file->insert(file->end(), kSignature.begin(), kSignature.end());
    unsigned char header[kHeaderBytes] = {};
    PutBigEndian32(static_cast<uint32_t>(pixels.width), header);
    PutBigEndian32(static_cast<uint32_t>(pixels.height), header + 4);
    header[8] = static_cast<unsigned char>(pixels.bits);
    header[9] = kColourType[pixels.channels - 1];
    // Compression, filter method and interlace: 0, the only methods, not interlaced.
    AppendChunk("IHDR", header, kHeaderBytes, file);
    // Compressed into a buffer of the bound's size, of which only what the stream fills is
    // ever touched (and resident), then appended as data chunks.
    const size_t bound = libdeflate_zlib_compress_bound(compressor, filtered.size());
    thread_local std::unique_ptr<unsigned char[], FrameMemoryRelease> stream;
    if (!stream || stream.get_deleter().bytes < bound) {
      stream.reset();
      stream = {static_cast<unsigned char*>(AllocateFrameMemory(bound)), FrameMemoryRelease{bound}};
    }
    const size_t compressed = libdeflate_zlib_compress(compressor, filtered.data(),
                                                       filtered.size(), stream.get(), bound);
    if (compressed == 0) {
      file->clear();
      *error = "the image data could not be compressed";
      return false;
    }
    file->reserve(file->size() + compressed + (compressed / kMaxChunkData + 2) * 12);
    for (size_t at = 0; at < compressed; at += kMaxChunkData) {
      AppendChunk("IDAT", stream.get() + at, std::min(kMaxChunkData, compressed - at), file);
    }
    AppendChunk("IEND", nullptr, 0, file);
  } catch (const std::bad_alloc&) {
    file->clear();
    *error = "out of memory";
    return false;
  }
  return true;
}

}  // namespace minihost
