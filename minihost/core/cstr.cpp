#include "host/cstr.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// Every empty string points here, so that moves need no allocation and data() is never null.
char kEmptyText[1] = {0};

char* CopyText(const char* source, size_t length) {
  if (length == 0) return kEmptyText;
  char* copy = new char[length + 1];
  std::memcpy(copy, source, length);
  copy[length] = 0;
  return copy;
}

void FreeText(char* text) {
  if (text != kEmptyText) delete[] text;
}

}  // namespace

CStr::CStr() : text(kEmptyText), length(0) {}

CStr::CStr(const char* source) : text(kEmptyText), length(0) { *this = source; }

CStr::CStr(const CStr& other) : text(CopyText(other.text, other.length)), length(other.length) {}

CStr::CStr(CStr&& other) noexcept : text(other.text), length(other.length) {
  other.text = kEmptyText;
  other.length = 0;
}

CStr& CStr::operator=(const CStr& other) {
  if (this != &other) {
    char* copy = CopyText(other.text, other.length);
    FreeText(text);
    text = copy;
    length = other.length;
  }
  return *this;
}

CStr& CStr::operator=(CStr&& other) noexcept {
  if (this != &other) {
    FreeText(text);
    text = other.text;
    length = other.length;
    other.text = kEmptyText;
    other.length = 0;
  }
  return *this;
}

CStr& CStr::operator=(const char* source) {
  // source may point into this string's own text: copy before freeing.
  size_t sourceLength = source == nullptr ? 0 : std::strlen(source);
  char* copy = CopyText(source, sourceLength);
  FreeText(text);
  text = copy;
  length = sourceLength;
  return *this;
}

CStr::~CStr() { FreeText(text); }

const char* CStr::data() const { return text; }

size_t CStr::Length() const { return length; }

CStr& CStr::printf(const char* format, ...) {
  if (format == nullptr) return *this = "";
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  int needed = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (needed <= 0) {
    va_end(args);
    return *this = "";
  }
  // Formatting into a separate buffer lets the arguments name this string's own text.
  std::string formatted(static_cast<size_t>(needed) + 1, '\0');
  std::vsnprintf(formatted.data(), formatted.size(), format, args);
  va_end(args);
  return *this = formatted.c_str();
}

bool CStr::operator==(const CStr& other) const {
  return length == other.length && std::memcmp(text, other.text, length) == 0;
}

bool CStr::operator==(const char* other) const {
  return std::strcmp(text, other == nullptr ? "" : other) == 0;
}

void SplitPathFile(const CStr& full, CStr* path, CStr* file) {
  std::string whole = full.data();
  size_t separator = whole.find_last_of("/\\");
  size_t fileStart = separator == std::string::npos ? 0 : separator + 1;
  // Both outputs may be full itself, so both parts are taken before either is written.
  std::string directory = whole.substr(0, fileStart);
  std::string name = whole.substr(fileStart);
  if (path != nullptr) *path = directory.c_str();
  if (file != nullptr) *file = name.c_str();
}
