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

// Sets the kernel's peak (VmHWM) back to the current resident size, so that a phase of a run
// sees its own peak. False when the kernel does not allow it.
bool ResetPeakResidentMemory();

}  // namespace soak
