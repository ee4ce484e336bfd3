// Tells the renderer whether the loads and frame moves a map made for a field failed. A map's
// load-files request answers 1 whatever happened, so the renderer asks the host's bitmap
// manager, which counts every failure reported to it (failed loads and frame moves).
#pragma once

#include <cstdint>
#include <string>

namespace minihost {

class LoadFailureWatch {
 public:
  // Remembers how many loads and frame moves have failed so far.
  void Begin();
  // Whether one failed since Begin.
  bool Failed() const;
  // The bitmap manager's text of the latest failure: the file and the reason.
  std::string Error() const;

 private:
  uint64_t failuresAtBegin = 0;
};

}  // namespace minihost
