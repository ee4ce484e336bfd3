// How many frames a cold-cache benchmark cycles through: enough that, by the time it comes back
// to a frame, it has touched more memory than the last-level cache holds, so every frame is
// read from and written to main memory as a newly fetched video frame would be.
#pragma once

#include <cstddef>

namespace bench {

// The number of frames of bytesPerFrame (each touched once per use, together with
// companionBytes of other memory such as a destination) to cycle through: 1 when one use alone
// touches enough memory, else enough that the others in between do.
int ColdFrameCount(std::size_t bytesPerFrame, std::size_t companionBytes = 0);

}  // namespace bench
