// The host's undo hold: changes made between Begin and Accept become one undo entry.
#pragma once

#include "export.h"

class HOST_API Hold {
 public:
  Hold();
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  virtual ~Hold();
  // Non-zero while a hold is open.
  virtual int Holding();
  // Opens a hold; holds nest.
  virtual void Begin();
  // Closes the innermost hold and keeps its changes as an undo entry named name.
  virtual void Accept(const char* name);
  // Closes the innermost hold and drops its entry.
  virtual void Cancel();

 private:
  int depth = 0;
};

HOST_API extern Hold theHold;
