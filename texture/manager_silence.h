// Keeps the bitmap manager in silent mode for as long as it lives and restores the mode it had
// before: the texture reports load failures itself, or not at all.
#pragma once

#include "host/bitmap.h"

class ManagerSilence {
 public:
  ManagerSilence() : previous(TheManager->SetSilentMode(1)) {}
  ~ManagerSilence() { TheManager->SetSilentMode(previous); }
  ManagerSilence(const ManagerSilence&) = delete;
  ManagerSilence& operator=(const ManagerSilence&) = delete;

 private:
  int previous;
};
