#include "minihost/bmm/numbered_sequence.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>
#include <vector>

#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/image_limits.h"

namespace minihost::bmm {
namespace {

namespace fs = std::filesystem;

// More digits than this cannot be a frame number within kMaxSequenceFrames of any start that
// fits 64 bits; such names are not frames of the sequence.
constexpr size_t kMaxNumberDigits = 18;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The number field of a name: where it starts and ends in the name, the width it asks for,
// and the name's text before and after it with "%%" made '%'.
struct NumberField {
  std::string prefix;
  std::string suffix;
  int digits = 0;
  int fields = 0;  // how many number fields the name holds; a pattern has exactly one
};

// A '%' conversion at name[i]: "%d" or "%0Nd". Answers the characters it takes and the width,
// or 0 when it is no such conversion.
size_t ConversionAt(const std::string& name, size_t i, int* digits) {
  size_t j = i + 1;
  *digits = 0;
  if (j < name.size() && name[j] == '0') {
    ++j;
    if (j >= name.size() || !IsDigit(name[j]) || name[j] == '0') return 0;
    *digits = name[j] - '0';
    ++j;
  }
  if (j >= name.size() || name[j] != 'd') return 0;
  return j + 1 - i;
}

// Splits a file name at its number field: a '%' conversion, or when hashes is set a run of
// '#'. A '%' that is neither "%%" nor a conversion makes it no pattern (fields 0).
NumberField SplitName(const std::string& name, bool hashes) {
  NumberField field;
  std::string* part = &field.prefix;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '%' && i + 1 < name.size() && name[i + 1] == '%') {
      *part += '%';
      ++i;
      continue;
    }
    size_t taken = 0;
    if (c == '%') {
      taken = ConversionAt(name, i, &field.digits);
      if (taken == 0) return {};
    } else if (c == '#' && hashes) {
      taken = std::min(name.find_first_not_of('#', i), name.size()) - i;
      field.digits = static_cast<int>(taken);
    } else {
      *part += c;
      continue;
    }
    ++field.fields;
    part = &field.suffix;
    i += taken - 1;
  }
  return field;
}

// The number field of a file name: its '%' conversion, or without one its run of '#' (a '#'
// beside a conversion is plain text).
NumberField NumberFieldOf(const std::string& name) {
  NumberField field = SplitName(name, false);
  if (field.fields == 0) field = SplitName(name, true);
  return field;
}

}  // namespace

std::optional<NumberedPattern> NumberedPattern::Parse(const fs::path& name) {
  const std::string fileName = name.filename().string();
  NumberField field = NumberFieldOf(fileName);
  if (field.fields != 1 || field.digits > static_cast<int>(kMaxNumberDigits)) return std::nullopt;
  NumberedPattern pattern;
  pattern.folder = name.parent_path();
  pattern.prefix = std::move(field.prefix);
  pattern.suffix = std::move(field.suffix);
  pattern.digits = field.digits;
  return pattern;
}

std::string NumberedPattern::NameOf(int64_t number) const {
  std::string digitsText = std::to_string(number);
  if (static_cast<int>(digitsText.size()) < digits) {
    digitsText.insert(0, static_cast<size_t>(digits) - digitsText.size(), '0');
  }
  return prefix + digitsText + suffix;
}

fs::path NumberedPattern::File(int64_t number) const { return folder / NameOf(number); }

std::optional<int64_t> NumberedPattern::NumberOf(const std::string& fileName) const {
  if (fileName.size() <= prefix.size() + suffix.size()) return std::nullopt;
  if (fileName.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  if (fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return std::nullopt;
  }
  const std::string middle =
      fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
  if (middle.size() > kMaxNumberDigits || !std::all_of(middle.begin(), middle.end(), IsDigit)) {
    return std::nullopt;
  }
  int64_t number = 0;
  for (char c : middle) number = number * 10 + (c - '0');
  // Only the name the pattern gives for the number: "f012.png" is no frame of "f%04d.png", nor
  // "f0012.png" of "f%d.png".
  if (NameOf(number) != fileName) return std::nullopt;
  return number;
}

bool IsNumberedPatternName(const fs::path& name) {
  if (!NumberedPattern::Parse(name)) return false;
  std::error_code error;
  return !fs::exists(name, error);
}

BmmError ReadNumberedSequence(const fs::path& name, ImageList* list) {
  *list = ImageList{};
  std::optional<NumberedPattern> pattern = NumberedPattern::Parse(name);
  if (!pattern) return MissingFileError(name.string());
  const fs::path folder = pattern->Folder().empty() ? fs::path(".") : pattern->Folder();
  std::vector<std::pair<int64_t, std::string>> found;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) {
    return FileError(kBmmNoFile, name.string(),
                     "the folder of the sequence cannot be read: " + error.message());
  }
  for (const fs::directory_entry& entry : entries) {
    const std::string fileName = entry.path().filename().string();
    std::optional<int64_t> number = pattern->NumberOf(fileName);
    if (!number) continue;
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    found.emplace_back(*number, fileName);
  }
  if (found.empty()) {
    return FileError(kBmmNoFile, name.string(), "no file of the folder matches the pattern");
  }
  std::sort(found.begin(), found.end());
  if (static_cast<int64_t>(found.size()) > kMaxSequenceFrames) {
    return FileError(kBmmTooLarge, name.string(),
                     "sequence of more than " + std::to_string(kMaxSequenceFrames) + " frames");
  }
  for (size_t i = 1; i < found.size(); ++i) {
    if (found[i].first != found[i - 1].first + 1) {
      return FileError(kBmmBadFile, name.string(),
                       "the sequence from " + pattern->File(found.front().first).string() +
                           " has a gap: " + pattern->File(found[i - 1].first + 1).string() +
                           " is missing");
    }
  }
  list->entries.reserve(found.size());
  for (const auto& [number, fileName] : found) {
    list->entries.push_back({pattern->Folder() / fileName, 1, 0, list->frameCount++});
  }
  return BmmError::Ok();
}

}  // namespace minihost::bmm
