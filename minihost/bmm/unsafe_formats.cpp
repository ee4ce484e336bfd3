#include "minihost/bmm/unsafe_formats.h"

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

}  // namespace

BmmError RefuseUnsafeFormat(const std::filesystem::path& file, const std::string& formatName) {
  for (const RefusedFormat& format : kRefusedFormats) {
    if (formatName == format.name) {
      return FileError(kBmmUnsupported, file.string(),
                       std::string(format.shown) +
                           " images are not read: the reader of this format is not safe with "
                           "damaged files");
    }
  }
  return BmmError::Ok();
}

}  // namespace minihost::bmm
