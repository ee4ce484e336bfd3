/*
 * Makes a uniquely named folder and deletes it with its contents when the object dies.
 */
#include "bench/temp_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace bench {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrum-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder from " + pattern);
  }
  // mkdtemp has replaced the X's in place, so pattern now holds the real name.
  path = pattern;
}

TempFolder::~TempFolder() {
  // With an error_code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

const std::filesystem::path& ProgramTempFolder() {
  static TempFolder folder;
  return folder.Path();
}

}  // namespace bench
