// minihost: loads plug-in modules and drives them as the 3D host would.
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "minihost/app/program.h"

namespace {

#if defined(__GLIBC__)
// Frames are megabytes each and come and go on many threads. glibc gives each thread that
// allocates at once a heap of its own (up to eight per processor), and a heap keeps what was
// freed in it for its own later use: a render's decoders, encoders and the field-order study
// would each keep frames' worth of memory that the others never reuse. Two heaps shared by
// every thread reuse the frames freed, and the few allocations a frame makes do not contend.
constexpr int kHeaps = 2;
#endif

void SetUpMemory() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, kHeaps);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  SetUpMemory();
  return minihost::app::RunProgram(std::vector<std::string>(argv + 1, argv + argc));
}
