#include "minihost/bmm/dpx_header_check.h"

#include <array>
#include <cstring>
#include <fstream>

namespace minihost::bmm {
namespace {

// The file information header's first fields: the signature, in the file's byte order, and at
// byte 32 the size of the user-defined data.
constexpr size_t kHeaderBytes = 36;
constexpr size_t kUserDataSizeOffset = 32;
constexpr char kBigEndianSignature[] = "SDPX";
constexpr char kLittleEndianSignature[] = "XPDS";
constexpr size_t kSignatureBytes = 4;
// DPX writers put 0xFFFFFFFF in a field they leave undefined.
constexpr uint32_t kUndefined = 0xFFFFFFFF;

uint32_t Read32(const unsigned char* bytes, bool bigEndian) {
  if (bigEndian) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
  }
  return uint32_t{bytes[3]} << 24 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[1]} << 8 | bytes[0];
}

}  // namespace

BmmError CheckDpxHeader(const std::filesystem::path& file, int64_t size) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, kHeaderBytes> header{};
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return BmmError::Ok();
  const bool bigEndian = std::memcmp(header.data(), kBigEndianSignature, kSignatureBytes) == 0;
  const bool littleEndian = std::memcmp(header.data(), kLittleEndianSignature, kSignatureBytes) == 0;
  if (!bigEndian && !littleEndian) return BmmError::Ok();
  const uint32_t userData = Read32(header.data() + kUserDataSizeOffset, bigEndian);
  if (userData != kUndefined && static_cast<int64_t>(userData) > size) {
    return FileError(kBmmBadFile, file.string(),
                     "damaged: the DPX header declares " + std::to_string(userData) +
                         " bytes of user data in a file of " + std::to_string(size) + " bytes");
  }
  return BmmError::Ok();
}

}  // namespace minihost::bmm
