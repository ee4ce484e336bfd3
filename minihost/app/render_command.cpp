// minihost render: not built yet.
#include <cstdio>

#include "minihost/app/commands.h"

namespace minihost::app {

int RunRender(const Args&) {
  std::fputs("minihost: 'render' is not available in this build\n", stderr);
  return 2;
}

}  // namespace minihost::app
