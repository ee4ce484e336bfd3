/*
 * Reads the start of a file once, settles from its signature whether it is DPX and in which byte
 * order, then turns two single header bytes into a declared order. The empty result leaves the
 * caller free to try another format, while unknown is a final answer for a DPX file.
 */
#include "minihost/analysis/dpx_field_order.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace minihost::analysis {
namespace {

constexpr size_t kSignatureBytes = 4;
constexpr char kBigEndianSignature[] = "SDPX";
constexpr char kLittleEndianSignature[] = "XPDS";
// The file offset of the image data (byte 4): a header that ends before the television header
// does not hold one.
constexpr size_t kImageOffsetField = 4;
constexpr uint32_t kTelevisionHeaderEnd = 2048;
constexpr size_t kHeaderBytes = kDpxFieldNumberOffset + 1;

constexpr uint8_t kNotInterlaced = 0;
constexpr uint8_t kTwoFieldInterlace = 1;
constexpr uint8_t kFirstField = 1;
constexpr uint8_t kSecondField = 2;

// Each byte is widened to 32 bits before the shift, so a top byte of 128 or more cannot reach the
// sign bit of an int.
uint32_t Read32(const unsigned char* bytes, bool bigEndian) {
  if (bigEndian) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
  }
  return uint32_t{bytes[3]} << 24 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[1]} << 8 | bytes[0];
}

}  // namespace

std::optional<DeclaredFieldOrder> DpxDeclaredFieldOrder(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, kHeaderBytes> header{};
  in.read(reinterpret_cast<char*>(header.data()), header.size());
  // A file that cannot be opened gives 0 bytes here and so counts as not DPX.
  const size_t got = static_cast<size_t>(in.gcount());
  if (got < kSignatureBytes) return std::nullopt;
  const bool bigEndian = std::memcmp(header.data(), kBigEndianSignature, kSignatureBytes) == 0;
  const bool littleEndian = std::memcmp(header.data(), kLittleEndianSignature, kSignatureBytes) == 0;
  if (!bigEndian && !littleEndian) return std::nullopt;
  if (got < header.size()) return DeclaredFieldOrder::kUnknown;
  // The only place where byte order matters: the bytes 0, 0, 8, 0 are 2048 in big-endian order and
  // pass, but little-endian they are 524288.
  if (Read32(header.data() + kImageOffsetField, bigEndian) < kTelevisionHeaderEnd) {
    return DeclaredFieldOrder::kUnknown;
  }
  const uint8_t interlace = header[kDpxInterlaceOffset];
  const uint8_t field = header[kDpxFieldNumberOffset];
  if (interlace == kNotInterlaced) return DeclaredFieldOrder::kProgressive;
  // An undefined field of all ones is 255 and ends here.
  if (interlace != kTwoFieldInterlace) return DeclaredFieldOrder::kUnknown;
  if (field == kFirstField) return DeclaredFieldOrder::kEven;
  if (field == kSecondField) return DeclaredFieldOrder::kOdd;
  return DeclaredFieldOrder::kUnknown;
}

}  // namespace minihost::analysis
