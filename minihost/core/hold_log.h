// What the undo hold did: the undo entries it kept and how often it was opened and closed.
#pragma once

#include <string>
#include <vector>

namespace minihost {

struct HoldLog {
  // The undo entries kept, in order: one per outermost hold accepted, with its name. A nested
  // hold's accepted changes become part of the entry that encloses them.
  std::vector<std::string> entries;
  int begins = 0;
  int accepts = 0;
  int cancels = 0;
  // Accept or Cancel with no hold open; ignored apart from this count.
  int unmatchedCloses = 0;
  int deepestNesting = 0;
};

HoldLog CurrentHoldLog();
// Clears the log; the hold's own nesting is left as it is.
void ClearHoldLog();

}  // namespace minihost
