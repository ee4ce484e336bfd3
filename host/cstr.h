// The host's string: an owned, zero-terminated 8-bit text.
#pragma once

#include <cstddef>

#include "export.h"

class HOST_API CStr {
 public:
  CStr();
  CStr(const char* text);  // copies text; null gives the empty string
  CStr(const CStr& other);
  CStr(CStr&& other) noexcept;
  CStr& operator=(const CStr& other);
  CStr& operator=(CStr&& other) noexcept;
  CStr& operator=(const char* text);
  ~CStr();

  // The text; never null, valid until the string next changes.
  const char* data() const;
  operator const char*() const { return data(); }
  size_t Length() const;
  bool IsEmpty() const { return Length() == 0; }

  // Replaces the text by printf-style formatting; the result holds the whole text.
  CStr& printf(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;

  bool operator==(const CStr& other) const;
  bool operator==(const char* other) const;

 private:
  char* text;
  size_t length;
};

// Splits a full path into its directory (with the trailing separator) and its file part.
// Both '/' and '\\' separate; either output may be null.
HOST_API void SplitPathFile(const CStr& full, CStr* path, CStr* file);
