/*
 * Makes a randomly named folder under the system's temporary directory and deletes it, with its
 * contents, on destruction.
 */
#include "tests/support/temp_dir.h"

#include <random>
#include <system_error>

namespace testing_support {

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path = base / ("kestrum-test-" + std::to_string(random()));
    std::error_code error;
    // False without an error means the folder already exists, so another name is drawn.
    if (std::filesystem::create_directory(path, error)) return;
    if (error) throw std::filesystem::filesystem_error("cannot create temp dir", path, error);
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace testing_support
