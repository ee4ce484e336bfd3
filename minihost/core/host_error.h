// A failure of the host outside the bitmap manager, shaped as the bitmap manager's BmmError
// (minihost/bmm/bmm_error.h), which adds its status: whether something failed, and the one line
// shown for it, the file named first where there is one ("FILE: REASON").
#pragma once

#include <string>
#include <utility>

namespace minihost {

struct HostError {
  bool failed = false;
  std::string text;

  bool Failed() const { return failed; }
  static HostError Ok() { return {}; }
  static HostError Failure(std::string text) { return {true, std::move(text)}; }
};

}  // namespace minihost
