// minihost viewport: not built yet.
#include <cstdio>

#include "minihost/app/commands.h"

namespace minihost::app {

int RunViewport(const Args&) {
  std::fputs("minihost: 'viewport' is not available in this build\n", stderr);
  return 2;
}

}  // namespace minihost::app
