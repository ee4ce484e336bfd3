/*
 * Walks a PNG from chunk header to chunk header, seeking past payloads and CRCs unread, to tell a
 * file cut short from one that reaches its end chunk. PngFile::Open runs it before libpng decodes
 * the header. Bytes after the end chunk are ignored.
 */
#include "minihost/bmm/png_completeness.h"

#include <array>
#include <cstring>
#include <fstream>

namespace minihost::bmm {
namespace {

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk: a big-endian payload length, a 4-letter type, the payload and a CRC.
constexpr int64_t kChunkHeaderBytes = 8;
constexpr int64_t kChunkCrcBytes = 4;
// Payload lengths above this are not allowed in PNG files.
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr char kEndChunkType[] = "IEND";

uint32_t BigEndian32(const unsigned char* bytes) {
  // Widened before the shift, so a first byte of 0x80 or more stays out of int's sign bit.
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

BmmError Truncated(const std::filesystem::path& file, int64_t offset) {
  return FileError(kBmmBadFile, file.string(),
                   "damaged or truncated: the PNG data ends at byte " + std::to_string(offset) +
                       ", before its end chunk");
}

}  // namespace

BmmError CheckPngCompleteness(const std::filesystem::path& file, int64_t size) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, kPngSignature.size()> signature{};
  if (!in.read(reinterpret_cast<char*>(signature.data()), signature.size()) ||
      signature != kPngSignature) {
    return BmmError::Ok();  // not a PNG (or too short to be one): the readers decide
  }
  int64_t offset = static_cast<int64_t>(kPngSignature.size());
  for (;;) {
    unsigned char header[kChunkHeaderBytes];
    // With size 8, only the signature fits: 8 + 8 > 8, truncated at byte 8.
    if (offset + kChunkHeaderBytes > size) return Truncated(file, size);
    in.seekg(offset);
    if (!in.read(reinterpret_cast<char*>(header), kChunkHeaderBytes)) return Truncated(file, offset);
    const uint32_t length = BigEndian32(header);
    if (length > kMaxChunkLength) {
      return FileError(kBmmBadFile, file.string(),
                       "damaged: a PNG chunk at byte " + std::to_string(offset) +
                           " declares a length beyond the format's limit");
    }
    // Summed in 64 bits, so a large length cannot wrap. A 13-byte chunk at 8 gives 33; each step
    // advances at least 12 bytes, so the loop ends.
    const int64_t next = offset + kChunkHeaderBytes + length + kChunkCrcBytes;
    if (next > size) return Truncated(file, size);
    // Tested after the bounds check: an end chunk missing part of its CRC still counts as
    // truncated.
    if (std::memcmp(header + 4, kEndChunkType, 4) == 0) return BmmError::Ok();
    offset = next;
  }
}

}  // namespace minihost::bmm
