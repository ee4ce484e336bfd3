#include "minihost/bmm/image_list.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include "minihost/bmm/file_checks.h"
#include "minihost/bmm/image_limits.h"
#include "minihost/process/letter_case.h"

namespace minihost::bmm {
namespace {

namespace fs = std::filesystem;
constexpr char kCommentMark = ';';

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// An empty word is not a number. The cast is needed because isdigit is undefined for negative
// values, which bytes above 127 have where char is signed.
bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
}

// The repeat count of digits; anything above kMaxSequenceFrames answers kMaxSequenceFrames + 1
// so that the caller can refuse it without the parse overflowing.
int64_t ParseCount(const std::string& digits) {
  int64_t value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    // Checked after each digit, so value enters the next step at no more than 2^24 and the product
    // stays below 168 million.
    if (value > kMaxSequenceFrames) return kMaxSequenceFrames + 1;
  }
  return value;
}

struct ParsedLine {
  std::string name;
  int64_t repeat = 1;
};

// Splits "NAME [COUNT]"; a name may hold blanks, so only a last word of digits after other
// text is a count.
ParsedLine SplitLine(const std::string& line) {
  // The line arrives trimmed, so a word always follows the last blank. "my shot.tga 12" gives "my
  // shot.tga" and 12; a lone "12" stays a name, and so does all of "a.tga -3", since '-' is no
  // digit.
  size_t blank = line.find_last_of(" \t");
  if (blank != std::string::npos) {
    std::string last = line.substr(blank + 1);
    std::string rest = Trim(line.substr(0, blank));
    if (AllDigits(last) && !rest.empty()) return {rest, ParseCount(last)};
  }
  return {line, 1};
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  // Sees through links, but answers false when a file does not exist; comparing the normalised
  // paths then still catches two spellings of one path.
  if (fs::equivalent(a, b, error)) return true;
  return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

std::string LineText(int line) { return "line " + std::to_string(line) + " "; }

// Only a name that reads as a list (by its extension) can make the list read itself; the
// costly comparison of real paths is kept to those, so that a long list of images is checked
// without looking at the file system.
BmmError CheckEntry(const fs::path& listFile, const ImageListEntry& entry) {
  if (IsImageListName(entry.file) && SameFile(entry.file, listFile)) {
    return FileError(kBmmBadFile, listFile.string(),
                     LineText(entry.line) + "names the list itself");
  }
  if (IsImageListName(entry.file)) {
    return FileError(kBmmUnsupported, listFile.string(),
                     LineText(entry.line) + "names another image list, which is not supported: " +
                         entry.file.string());
  }
  if (entry.repeat < 1) {
    return FileError(kBmmBadFile, listFile.string(),
                     LineText(entry.line) + "has a repeat count of 0");
  }
  if (entry.repeat > kMaxSequenceFrames) {
    return FileError(
        kBmmTooLarge, listFile.string(),
        LineText(entry.line) + "has a repeat count above " + std::to_string(kMaxSequenceFrames));
  }
  return BmmError::Ok();
}

}  // namespace

bool IsImageListName(const fs::path& name) {
  return LowerExtension(name) == ".ifl";
}

BmmError ReadImageListText(const fs::path& listFile, std::string* text) {
  text->clear();
  FileStamp stamp;
  if (BmmError error = CheckReadableFile(listFile, &stamp); error.Failed()) return error;
  if (stamp.size > kMaxImageListBytes) {
    return FileError(kBmmTooLarge, listFile.string(),
                     "image list larger than " + std::to_string(kMaxImageListBytes) + " bytes");
  }
  std::ifstream in(listFile, std::ios::binary);
  if (!in) return FileError(kBmmUnreadable, listFile.string(), "cannot be opened");
  // Read up to one byte past the limit, so that a list grown since its size was taken is
  // refused too, never read without bound; in pieces, so that a short list (the usual) takes
  // the memory of its text rather than that of the limit.
  constexpr size_t kPiece = size_t{64} << 10;
  const size_t most = static_cast<size_t>(kMaxImageListBytes) + 1;
  while (in && text->size() < most) {
    const size_t had = text->size();
    text->resize(std::min(most, had + kPiece));
    in.read(text->data() + had, static_cast<std::streamsize>(text->size() - had));
    text->resize(had + static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) return FileError(kBmmUnreadable, listFile.string(), "read error");
  if (static_cast<int64_t>(text->size()) > kMaxImageListBytes) {
    text->clear();
    return FileError(kBmmTooLarge, listFile.string(),
                     "image list larger than " + std::to_string(kMaxImageListBytes) + " bytes");
  }
  return BmmError::Ok();
}

BmmError ParseImageList(const fs::path& listFile, const std::string& text, ImageList* list) {
  *list = ImageList{};
  fs::path folder = listFile.parent_path();
  std::istringstream in(text);
  std::string raw;
  for (int lineNumber = 1; std::getline(in, raw); ++lineNumber) {
    std::string line = Trim(raw);
    if (line.empty() || line.front() == kCommentMark) continue;
    // No file name holds a NUL byte; the system would read the name only up to it.
    if (line.find('\0') != std::string::npos) {
      return FileError(kBmmBadFile, listFile.string(),
                       LineText(lineNumber) + "holds a NUL byte, which no file name can hold");
    }
    ParsedLine parsed = SplitLine(line);
    fs::path name(parsed.name);
    ImageListEntry entry{name.is_absolute() ? name : folder / name, parsed.repeat, lineNumber,
                         list->frameCount};
    if (BmmError error = CheckEntry(listFile, entry); error.Failed()) return error;
    list->frameCount += entry.repeat;
    if (list->frameCount > kMaxSequenceFrames) {
      return FileError(kBmmTooLarge, listFile.string(),
                       "image list of more than " + std::to_string(kMaxSequenceFrames) + " frames");
    }
    list->entries.push_back(std::move(entry));
  }
  if (list->entries.empty()) {
    return FileError(kBmmBadFile, listFile.string(), "image list names no image");
  }
  return BmmError::Ok();
}

BmmError ReadImageList(const fs::path& listFile, ImageList* list) {
  *list = ImageList{};
  std::string text;
  if (BmmError error = ReadImageListText(listFile, &text); error.Failed()) return error;
  return ParseImageList(listFile, text, list);
}

}  // namespace minihost::bmm
