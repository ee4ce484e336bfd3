// The size of the processor's last-level cache, which the cold-cache benchmarks must exceed.
#pragma once

#include <cstddef>

namespace bench {

// The largest cache that the first processor reports, in bytes; 64 MiB when the system does
// not say, which is more than any common desktop or server part has per core complex.
std::size_t LastLevelCacheBytes();

}  // namespace bench
