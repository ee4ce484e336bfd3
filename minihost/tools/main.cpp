// minihost-rc IN.rc -o OUT.cpp: compiles a resource script into the C++ source that gives a
// module its compiled resources. Errors are printed as "file:line: message"; the exit status
// is 1 for an error in the script or the command line, 2 for an internal failure.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "minihost/compiled_resources/resource_blob.h"
#include "minihost/tools/rc/compile_error.h"
#include "minihost/tools/rc/resource_source_writer.h"
#include "minihost/tools/rc/script_compiler.h"

namespace {

constexpr int kExitUserError = 1;
constexpr int kExitInternalError = 2;

struct Arguments {
  std::string input;
  std::string output;
};

bool ParseArguments(int argc, char** argv, Arguments& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc) {
      if (!args.output.empty()) return false;
      args.output = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && args.input.empty()) {
      args.input = arg;
    } else {
      return false;
    }
  }
  return !args.input.empty() && !args.output.empty();
}

// Writes beside the target and renames, so that a failed run never leaves a half-written
// source for the build to pick up.
bool WriteFileAtomically(const std::string& path, const std::string& content) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (!ec) return true;
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (!ParseArguments(argc, argv, args)) {
    std::fprintf(stderr, "usage: minihost-rc IN.rc -o OUT.cpp\n");
    return kExitUserError;
  }
  try {
    const minihost::CompiledResources resources = minihost::rc::CompileScriptFile(args.input);
    const std::string source = minihost::rc::ResourceArraySource(
        minihost::SerializeResources(resources),
        std::filesystem::path(args.input).filename().string());
    if (!WriteFileAtomically(args.output, source)) {
      std::fprintf(stderr, "%s: cannot write the output file\n", args.output.c_str());
      return kExitUserError;
    }
    return 0;
  } catch (const minihost::rc::CompileError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return kExitUserError;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "minihost-rc: internal error: %s\n", error.what());
    return kExitInternalError;
  }
}
