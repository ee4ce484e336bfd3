/*
 * Stores appended bytes in a vector or a file, and lets a range already stored be replaced without
 * changing the size. The file form remembers a failed write, refuses all later ones and reports it
 * at closing.
 */
#include "minihost/scene/byte_sink.h"

#include <cstring>

namespace minihost::scene {

bool MemorySink::Append(const void* data, uint64_t count) {
  const auto* first = static_cast<const unsigned char*>(data);
  bytes.insert(bytes.end(), first, first + count);
  return true;
}

bool MemorySink::Overwrite(uint64_t offset, const void* data, uint64_t count) {
  // Compared by subtraction because offset + count could wrap: with 10 bytes held, offset 8 allows
  // count 2 at most.
  if (offset > bytes.size() || count > bytes.size() - offset) return false;
  std::memcpy(bytes.data() + offset, data, count);
  return true;
}

FileSink::FileSink(const std::string& path) : file(std::fopen(path.c_str(), "wb")) {}

bool FileSink::Append(const void* data, uint64_t count) {
  if (!file || failed) return false;
  if (std::fwrite(data, 1, count, file.get()) != count) {
    failed = true;
    return false;
  }
  size += count;
  return true;
}

bool FileSink::Overwrite(uint64_t offset, const void* data, uint64_t count) {
  if (!file || failed || offset > size || count > size - offset) return false;
  // Ends with a seek to the end, where the next Append must continue.
  bool ok = std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
            std::fwrite(data, 1, count, file.get()) == count &&
            std::fseek(file.get(), 0, SEEK_END) == 0;
  if (!ok) failed = true;
  return ok;
}

bool FileSink::Close() {
  if (!file) return false;
  bool ok = !failed && std::fflush(file.get()) == 0;
  // Release keeps the deleter from closing the file a second time.
  ok = std::fclose(file.release()) == 0 && ok;
  return ok;
}

}  // namespace minihost::scene
