/*
 * Serves reads at explicit offsets from a vector or a file whose size is measured once at opening.
 * A range that does not fit entirely is refused before any byte is copied.
 */
#include "minihost/scene/byte_source.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace minihost::scene {

bool MemorySource::ReadAt(uint64_t offset, void* data, uint64_t count) {
  if (offset > bytes.size() || count > bytes.size() - offset) return false;
  if (count > 0) std::memcpy(data, bytes.data() + offset, count);
  return true;
}

FileSource::FileSource(const std::string& path) {
  // A folder opens as a file on some systems; it holds no bytes to read.
  std::error_code failure;
  // With the error code argument a failed lookup gives false instead of throwing.
  if (!std::filesystem::is_regular_file(path, failure)) return;
  file.reset(std::fopen(path.c_str(), "rb"));
  if (!file) return;
  long end = -1;
  if (std::fseek(file.get(), 0, SEEK_END) == 0) end = std::ftell(file.get());
  if (end < 0) {
    // Without a size no read could be bounded, so the source counts as not open.
    file.reset();
    return;
  }
  size = static_cast<uint64_t>(end);
}

bool FileSource::ReadAt(uint64_t offset, void* data, uint64_t count) {
  if (!file || offset > size || count > size - offset) return false;
  if (count == 0) return true;
  return std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
         std::fread(data, 1, count, file.get()) == count;
}

}  // namespace minihost::scene
