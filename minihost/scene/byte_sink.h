// Where a save stream puts its bytes: a growing buffer in memory or a file. A sink appends, and
// can overwrite bytes it already holds, which is how a chunk's size is filled in at its end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace minihost::scene {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Appends count bytes; false when they could not be written.
  virtual bool Append(const void* bytes, uint64_t count) = 0;
  // Overwrites count bytes at offset, which lies inside what was appended so far.
  virtual bool Overwrite(uint64_t offset, const void* bytes, uint64_t count) = 0;
  // The number of bytes appended so far.
  virtual uint64_t Size() const = 0;
};

class MemorySink final : public ByteSink {
 public:
  bool Append(const void* bytes, uint64_t count) override;
  bool Overwrite(uint64_t offset, const void* bytes, uint64_t count) override;
  uint64_t Size() const override { return bytes.size(); }
  const std::vector<unsigned char>& Bytes() const { return bytes; }

 private:
  std::vector<unsigned char> bytes;
};

// Writes straight into a file, created or truncated on construction.
class FileSink final : public ByteSink {
 public:
  explicit FileSink(const std::string& path);
  // False when the file could not be created.
  bool IsOpen() const { return file != nullptr; }
  bool Append(const void* bytes, uint64_t count) override;
  bool Overwrite(uint64_t offset, const void* bytes, uint64_t count) override;
  uint64_t Size() const override { return size; }
  // Flushes and closes the file; false when a write failed at any point or the close failed.
  bool Close();

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> file;
  uint64_t size = 0;
  bool failed = false;
};

}  // namespace minihost::scene
