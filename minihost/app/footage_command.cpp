// minihost footage: not built yet.
#include <cstdio>

#include "minihost/app/commands.h"

namespace minihost::app {

int RunFootage(const Args&) {
  std::fputs("minihost: 'footage' is not available in this build\n", stderr);
  return 2;
}

}  // namespace minihost::app
