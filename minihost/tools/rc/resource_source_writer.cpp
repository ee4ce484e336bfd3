#include "minihost/tools/rc/resource_source_writer.h"

#include <cstdio>

namespace minihost::rc {
namespace {

constexpr size_t kBytesPerLine = 12;

}  // namespace

std::string ResourceArraySource(const std::vector<unsigned char>& blob,
                                const std::string& scriptName) {
  std::string out;
  out += "// Compiled resources of " + scriptName + ", written by minihost-rc. Do not edit.\n";
  out += "#include \"host/plugin.h\"\n\n";
  out += "extern \"C\" PLUGIN_EXPORT const unsigned char PluginResourceData[] = {";
  for (size_t i = 0; i < blob.size(); ++i) {
    out += i % kBytesPerLine == 0 ? "\n   " : "";
    char byte[8];
    std::snprintf(byte, sizeof byte, " 0x%02x,", blob[i]);
    out += byte;
  }
  out += "\n};\n";
  return out;
}

}  // namespace minihost::rc
