// The compiled resources of a plug-in module (string table, dialog templates, version), as
// windres compiles them from the module's script and the host reads them through a module's
// instance handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace minihost {

struct DialogControl {
  int id = -1;              // -1 for controls without an id (static texts, group boxes)
  std::string windowClass;  // "BUTTON", "STATIC", "EDIT" or a custom class ("SpinnerControl")
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  uint32_t style = 0;       // full window style: WS_CHILD | WS_VISIBLE | kind bits | given bits
  uint32_t exStyle = 0;

  bool operator==(const DialogControl&) const = default;
};

struct DialogTemplate {
  int id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  std::string caption;
  std::string fontName;
  int fontSize = 0;
  std::vector<DialogControl> controls;  // in template order

  bool operator==(const DialogTemplate&) const = default;
};

struct VersionInfo {
  uint16_t fileVersion[4] = {0, 0, 0, 0};
  uint16_t productVersion[4] = {0, 0, 0, 0};
  std::map<std::string, std::string> strings;  // "FileDescription", "FileVersion", ...
  uint32_t fileFlagsMask = 0;
  uint32_t fileFlags = 0;
  uint32_t fileOS = 0;
  uint32_t fileType = 0;
  uint32_t fileSubtype = 0;
  std::string stringBlock;  // language and code page key of the texts, e.g. "040904b0"

  bool operator==(const VersionInfo&) const = default;
};

struct CompiledResources {
  std::map<uint32_t, std::string> strings;
  std::map<int, DialogTemplate> dialogs;
  VersionInfo version;

  bool operator==(const CompiledResources&) const = default;
};

// A module's resource array: the magic "MHRS", the u32 length (little-endian) of the compiled
// resource file that follows, then that file's bytes as windres writes it (-O res). The build
// makes the array (cmake/ResourceArray.cmake); ModuleResourceArray makes the same from a file's
// bytes.
std::vector<unsigned char> ModuleResourceArray(const std::vector<unsigned char>& resourceFile);

// Reads a module's resource array, whose extent only its own header tells. Answers nothing and
// sets *error when the bytes are not a valid array (wrong magic, damaged resource file, ...).
std::optional<CompiledResources> ParseResources(const unsigned char* data, std::string* error);

// As above for an array whose extent is known: the declared length must also fit in size
// bytes, so a cut-off copy is rejected without reading past its end.
std::optional<CompiledResources> ParseResources(const unsigned char* data, size_t size,
                                                std::string* error);

// Reads a compiled resource file (.res) of size bytes: its string blocks, dialog templates and
// version resource; resources of other types are passed over.
std::optional<CompiledResources> ParseResourceFile(const unsigned char* data, size_t size,
                                                   std::string* error);

}  // namespace minihost
