// minihost edit: not built yet.
#include <cstdio>

#include "minihost/app/commands.h"

namespace minihost::app {

int RunEdit(const Args&) {
  std::fputs("minihost: 'edit' is not available in this build\n", stderr);
  return 2;
}

}  // namespace minihost::app
