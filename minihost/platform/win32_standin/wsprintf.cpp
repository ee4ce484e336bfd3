// wsprintfA: printf-style formatting into a caller's buffer of the system's fixed size.
#include <cstdarg>
#include <cstdio>

#include "host/win32.h"

namespace {

// The system's wsprintfA writes at most this many characters, the terminating 0 included.
constexpr int kWsprintfBufferSize = 1024;

}  // namespace

// The format attribute lets the compiler check the forwarding to vsnprintf.
__attribute__((format(printf, 2, 3))) int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  if (buffer == nullptr) return 0;
  buffer[0] = 0;
  if (format == nullptr) return 0;
  va_list args;
  va_start(args, format);
  int wanted = std::vsnprintf(buffer, kWsprintfBufferSize, format, args);
  va_end(args);
  if (wanted < 0) {
    buffer[0] = 0;
    return 0;
  }
  // Answers what was stored, not what the whole text would have needed.
  return wanted < kWsprintfBufferSize ? wanted : kWsprintfBufferSize - 1;
}
