// Runs a program (the built minihost, for end-to-end tests) with arguments, and collects its
// exit status and what it printed.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  int exitStatus = -1;  // the program's exit status; -1 when it did not exit normally
  std::string out;      // standard output
  std::string err;      // standard error
};

// Runs program with args (no shell involved) and waits for it. Standard input is empty.
// Throws std::runtime_error when the program cannot be started.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args);

// RunProgram of the built minihost (MINIHOST_PROGRAM).
ProgramResult RunMinihost(const std::vector<std::string>& args);

// The lines of text, without their line ends; a last line without an end counts as well.
std::vector<std::string> Lines(const std::string& text);

}  // namespace testing_support
