#include "minihost/bmm/movie_library_log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cctype>
#include <cstdarg>
#include <mutex>

namespace minihost::bmm {
namespace {

constexpr int kLineSize = 1024;
// A library's reason is one readable line; the rest of a longer one is cut.
constexpr size_t kMostReasonCharacters = 300;

thread_local LibraryLogCapture* activeCapture = nullptr;

// Writes nothing anywhere (the libraries' log stays off the terminal, as the quiet log level
// keeps it), but hands error lines to the capture on the logging thread.
void CapturingCallback(void* object, int level, const char* format, va_list arguments) {
  LibraryLogCapture* capture = activeCapture;
  if (capture == nullptr || level > AV_LOG_ERROR) return;
  char line[kLineSize];
  int printPrefix = 0;  // without "[libx264 @ 0x...]"
  va_list copy;
  va_copy(copy, arguments);
  av_log_format_line2(object, level, format, copy, line, sizeof line, &printPrefix);
  va_end(copy);
  capture->Take(level, line);
}

void InstallCallback() {
  static std::once_flag installed;
  std::call_once(installed, [] { av_log_set_callback(CapturingCallback); });
}

std::string Trimmed(const std::string& text) {
  size_t first = 0;
  while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  size_t last = text.size();
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  std::string trimmed = text.substr(first, last - first);
  if (trimmed.size() > kMostReasonCharacters) trimmed.resize(kMostReasonCharacters);
  for (char& c : trimmed) {
    if (std::iscntrl(static_cast<unsigned char>(c))) c = ' ';
  }
  return trimmed;
}

}  // namespace

LibraryLogCapture::LibraryLogCapture() : outer(activeCapture) {
  InstallCallback();
  activeCapture = this;
}

LibraryLogCapture::~LibraryLogCapture() { activeCapture = outer; }

void LibraryLogCapture::Take(int /*level*/, const std::string& text) {
  pending += text;
  size_t end;
  while ((end = pending.find('\n')) != std::string::npos) {
    std::string line = Trimmed(pending.substr(0, end));
    pending.erase(0, end + 1);
    if (!line.empty()) errors.push_back(line);
  }
}

std::string LibraryLogCapture::FirstError() const {
  if (!errors.empty()) return errors.front();
  return Trimmed(pending);
}

}  // namespace minihost::bmm
