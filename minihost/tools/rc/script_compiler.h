// The resource compiler's front: a script (with its local includes) to compiled resources.
#pragma once

#include <filesystem>
#include <string>

#include "minihost/compiled_resources/resource_blob.h"

namespace minihost::rc {

// Throw CompileError, whose text is "file:line: message".
CompiledResources CompileScriptFile(const std::filesystem::path& path);
CompiledResources CompileScriptText(const std::string& text, const std::string& fileName,
                                    const std::filesystem::path& includeDir);

}  // namespace minihost::rc
