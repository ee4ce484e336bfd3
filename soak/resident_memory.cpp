/*
 * Reads this process's figures from procfs and resets its peak by writing there.
 */
#include "soak/resident_memory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace soak {

ResidentMemory ReadResidentMemory() {
  ResidentMemory memory;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string key;
    long value = 0;
    // A line such as "VmRSS: 2048 kB" gives the key with its colon and 2048; the unit stays
    // unread.
    fields >> key >> value;
    if (key == "VmRSS:") memory.currentKiB = value;
    if (key == "VmHWM:") memory.peakKiB = value;
  }
  return memory;
}

bool ResetPeakResidentMemory() {
  // "5" to clear_refs resets the peak resident size (Linux 4.0 and later).
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  // Closing flushes the write, so a refusal shows in the stream's state.
  clear.close();
  return static_cast<bool>(clear);
}

}  // namespace soak
