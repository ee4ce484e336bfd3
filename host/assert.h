// The host's assertion facility: a report that execution goes on after.
#pragma once

#include "export.h"

// Records that an invariant failed at file:line; never stops the program.
HOST_API void assert1(int line, const char* file);

#define HOST_ASSERT_FAILED() assert1(__LINE__, __FILE__)
