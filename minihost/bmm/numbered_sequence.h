// Image sequences named by a pattern: "f%04d.png" or "f####.png" (one '#' per digit) stand for
// the files of the pattern's folder whose names it gives for a frame number. The sequence runs
// in number order from the lowest number that exists, and must have no gap.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/image_list.h"

namespace minihost::bmm {

class NumberedPattern {
 public:
  // The pattern of a file name whose last part holds one number field: "%d", "%0Nd" (N from 1
  // to 9; "%%" is a '%') or one run of '#' (as many digits as '#'), and no other '%'
  // conversion. Nothing for any other name.
  static std::optional<NumberedPattern> Parse(const std::filesystem::path& name);

  // The file of the folder for a frame number of 0 or more.
  std::filesystem::path File(int64_t number) const;
  // The number whose name is fileName (a name without its folder), when it is one.
  std::optional<int64_t> NumberOf(const std::string& fileName) const;
  const std::filesystem::path& Folder() const { return folder; }

 private:
  std::string NameOf(int64_t number) const;

  std::filesystem::path folder;  // as written; empty for the current folder
  std::string prefix;
  std::string suffix;
  int digits = 0;  // the least number of digits, padded with zeros; 0 or 1: no padding
};

// Whether a name is a pattern that no file of that very name stands in for: a file named
// "f%04d.png" is read as itself.
bool IsNumberedPatternName(const std::filesystem::path& name);

// The files a pattern names, as a list of one frame each, in number order. No file matching is
// kBmmNoFile; a gap in the numbers is kBmmBadFile naming the first missing file.
BmmError ReadNumberedSequence(const std::filesystem::path& pattern, ImageList* list);

}  // namespace minihost::bmm
