// The C++ source that carries compiled resources into a module: the serialised bytes as the
// exported array the host looks up by name.
#pragma once

#include <string>
#include <vector>

namespace minihost::rc {

// scriptName is only mentioned in the source's first comment.
std::string ResourceArraySource(const std::vector<unsigned char>& blob,
                                const std::string& scriptName);

}  // namespace minihost::rc
