// The resource statements of a preprocessed script: STRINGTABLE, DIALOG, DIALOGEX,
// VERSIONINFO and LANGUAGE. Other resource types are refused with their name.
#pragma once

#include <vector>

#include "minihost/compiled_resources/resource_blob.h"
#include "minihost/tools/rc/token.h"

namespace minihost::rc {

// Throws CompileError at the first token that does not fit.
CompiledResources ParseScript(std::vector<Token> tokens);

}  // namespace minihost::rc
