// The one error of the resource compiler: a message tied to a place in a script.
#pragma once

#include <stdexcept>
#include <string>

#include "minihost/tools/rc/token.h"

namespace minihost::rc {

class CompileError : public std::runtime_error {
 public:
  CompileError(SourceLocation where, const std::string& text)
      : std::runtime_error(Format(where, text)), location(std::move(where)), message(text) {}

  SourceLocation location;
  std::string message;  // without the place

 private:
  // "file:line: message", or "file: message" for the whole file.
  static std::string Format(const SourceLocation& where, const std::string& text) {
    if (where.line <= 0) return where.file + ": " + text;
    return where.file + ":" + std::to_string(where.line) + ": " + text;
  }
};

}  // namespace minihost::rc
