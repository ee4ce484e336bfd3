/*
 * Hands out the version text the build defines; compiling without it fails.
 */
#include "minihost/app/program_version.h"

#ifndef MINIHOST_VERSION
#error "the build defines MINIHOST_VERSION from the project's version"
#endif

namespace minihost::app {

std::string_view ProgramVersion() { return MINIHOST_VERSION; }

}  // namespace minihost::app
