// minihost classes: not built yet.
#include <cstdio>

#include "minihost/app/commands.h"

namespace minihost::app {

int RunClasses(const Args&) {
  std::fputs("minihost: 'classes' is not available in this build\n", stderr);
  return 2;
}

}  // namespace minihost::app
