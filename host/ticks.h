// The host's frame rate, in ticks per frame.
#pragma once

#include "export.h"

// Ticks of one frame at the scene's current frame rate; always positive. Ask it afresh: the
// scene's frame rate can change between calls.
HOST_API int GetTicksPerFrame();
