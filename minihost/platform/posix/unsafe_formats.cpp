#include "minihost/bmm/unsafe_formats.h"

#include <array>
#include <fstream>

#include "minihost/process/letter_case.h"

namespace minihost::bmm {
namespace {

struct RefusedFormat {
  const char* name;    // OpenImageIO's name of the reader
  const char* shown;   // the format as users know it
};

// OpenImageIO 2.4's IFF reader writes past the end of its run-length buffer on damaged data;
// its RLA reader loops without end on damaged run-length data (and was seen to corrupt memory).
constexpr RefusedFormat kRefusedFormats[] = {
    {"iff", "IFF"},
    {"rla", "RLA"},
};

// The Cineon signature, as the file's first 4 bytes in either byte order.
constexpr std::array<unsigned char, 4> kCineonBigEndian{0x80, 0x2A, 0x5F, 0xD7};
constexpr std::array<unsigned char, 4> kCineonLittleEndian{0xD7, 0x5F, 0x2A, 0x80};
constexpr char kCineonExtension[] = ".cin";

bool IsCineonFile(const std::filesystem::path& file) {
  if (LowerExtension(file) == kCineonExtension) return true;
  std::array<unsigned char, 4> start{};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(start.data()), start.size())) return false;
  return start == kCineonBigEndian || start == kCineonLittleEndian;
}

BmmError Refused(const std::filesystem::path& file, const std::string& shown) {
  return FileError(kBmmUnsupported, file.string(),
                   shown + " images are not read: the reader of this format is not safe with "
                           "damaged files");
}

}  // namespace

BmmError RefuseUnsafeFile(const std::filesystem::path& file) {
  return IsCineonFile(file) ? Refused(file, "Cineon") : BmmError::Ok();
}

BmmError RefuseUnsafeFormat(const std::filesystem::path& file, const std::string& formatName) {
  for (const RefusedFormat& format : kRefusedFormats) {
    if (formatName == format.name) return Refused(file, format.shown);
  }
  return BmmError::Ok();
}

}  // namespace minihost::bmm
