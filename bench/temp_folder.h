// A folder under the system's temporary folder that lives as long as the object.
#pragma once

#include <filesystem>

namespace bench {

class TempFolder {
 public:
  TempFolder();  // throws std::runtime_error when no folder can be made
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& Path() const { return path; }

 private:
  std::filesystem::path path;
};

// The program's own temporary folder, made on first use and removed when the program ends.
const std::filesystem::path& ProgramTempFolder();

}  // namespace bench
