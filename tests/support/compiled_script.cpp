/*
 * Compiles a resource script by writing it into a temporary folder, running windres on it and
 * reading back the file that windres made. WindresCommand only builds the command line, which
 * CompileScript runs.
 */
#include "tests/support/compiled_script.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

std::vector<std::string> WindresCommand(const std::string& rcFile, const std::string& resFile) {
  // KESTRUM_RC_PREPROCESSOR has to be a string literal, because the compiler joins it to the
  // literal before it.
  return {KESTRUM_WINDRES, "--preprocessor=" KESTRUM_RC_PREPROCESSOR, "--preprocessor-arg=-xc",
          "--preprocessor-arg=-DRC_INVOKED", "-I", KESTRUM_RC_INCLUDE_DIR, "-I",
          KESTRUM_RESOURCES_DIR, "-O", "res", rcFile, resFile};
}

std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

std::vector<unsigned char> CompileScript(const std::string& script) {
  TempDir dir;
  const std::string rc = dir.File("script.rc");
  const std::string res = dir.File("script.res");
  {
    // The inner block closes the file, so that the whole script is written out before windres
    // opens it.
    std::ofstream out(rc, std::ios::binary);
    out << script;
    if (!out) throw std::runtime_error(rc + ": cannot be written");
  }
  std::vector<std::string> command = WindresCommand(rc, res);
  const std::string program = command.front();
  // RunProgram takes the program apart from its arguments, so the first entry is split off.
  command.erase(command.begin());
  const ProgramResult result = RunProgram(program, command);
  if (result.exitStatus != 0) {
    throw std::runtime_error("windres failed on the test's script: " + result.err);
  }
  return FileBytes(res);
}

}  // namespace testing_support
