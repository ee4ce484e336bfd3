// minihost scene: not built yet.
#include <cstdio>

#include "minihost/app/commands.h"

namespace minihost::app {

int RunScene(const Args&) {
  std::fputs("minihost: 'scene' is not available in this build\n", stderr);
  return 2;
}

}  // namespace minihost::app
