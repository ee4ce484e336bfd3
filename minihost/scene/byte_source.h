// Where a load stream reads its bytes from: a buffer in memory or a file. Reads are at explicit
// offsets, so a stream can never read past what the source holds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace minihost::scene {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Copies count bytes from offset; false when they are not all there or cannot be read.
  virtual bool ReadAt(uint64_t offset, void* bytes, uint64_t count) = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::vector<unsigned char> data) : bytes(std::move(data)) {}
  uint64_t Size() const override { return bytes.size(); }
  bool ReadAt(uint64_t offset, void* data, uint64_t count) override;

 private:
  std::vector<unsigned char> bytes;
};

class FileSource final : public ByteSource {
 public:
  explicit FileSource(const std::string& path);
  // False when path names no regular file, or it could not be opened or its size not found.
  bool IsOpen() const { return file != nullptr; }
  uint64_t Size() const override { return size; }
  bool ReadAt(uint64_t offset, void* data, uint64_t count) override;

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> file;
  uint64_t size = 0;
};

}  // namespace minihost::scene
