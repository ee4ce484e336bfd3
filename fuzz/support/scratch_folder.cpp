/*
 * Keeps one temporary folder per process, named by process id so that concurrent runs stay apart,
 * and writes inputs there.
 */
#include "fuzz/support/scratch_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace fuzzing {
namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() {
    fs::path base = fs::temp_directory_path() / ("kestrum-fuzz-" + std::to_string(getpid()));
    std::error_code error;
    // create_directories answers false for an existing folder, so one left under a reused id must
    // go first.
    fs::remove_all(base, error);
    if (!fs::create_directories(base, error)) {
      throw std::runtime_error("cannot make " + base.string() + ": " + error.message());
    }
    path = base;
  }
  ~Folder() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    fs::remove_all(path, error);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  fs::path path;
};

}  // namespace

const fs::path& ScratchFolder() {
  static Folder folder;
  return folder.path;
}

fs::path WriteScratchFile(const std::string& name, const std::string& bytes) {
  fs::path file = ScratchFolder() / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the check below also catches late write failures.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

}  // namespace fuzzing
