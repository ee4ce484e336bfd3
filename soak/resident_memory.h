// The process's resident memory as the kernel reports it: the current resident size and its
// peak so far (VmRSS and VmHWM of /proc/self/status), in kibibytes.
#pragma once

namespace soak {

struct ResidentMemory {
  long currentKiB = 0;
  long peakKiB = 0;
};

// Zero figures when the kernel's report cannot be read.
ResidentMemory ReadResidentMemory();

}  // namespace soak
