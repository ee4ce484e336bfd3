/*
 * Each entry point preprocesses first and hands the finished token list to ParseScript, and a
 * CompileError thrown by either stage passes straight through to the caller.
 */
#include "minihost/tools/rc/script_compiler.h"

#include "minihost/tools/rc/preprocessor.h"
#include "minihost/tools/rc/script_parser.h"

namespace minihost::rc {

CompiledResources CompileScriptFile(const std::filesystem::path& path) {
  return ParseScript(PreprocessFile(path));
}

CompiledResources CompileScriptText(const std::string& text, const std::string& fileName,
                                    const std::filesystem::path& includeDir) {
  return ParseScript(PreprocessText(text, fileName, includeDir));
}

}  // namespace minihost::rc
