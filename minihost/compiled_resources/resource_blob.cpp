// A compiled resource file (.res) is a sequence of entries, each aligned to four bytes:
//
//   entry  := u32 data size, u32 header size, name type, name name, align 4, u32 data version,
//             u16 memory flags, u16 language, u32 version, u32 characteristics,
//             (the header ends here) data of data size bytes, align 4
//   name   := u16 0xFFFF, u16 number | zero-terminated UTF-16 text
//
// The first entry of a file is empty (type and name 0). The host keeps three types: string
// blocks (6), dialogs (5) and the version (16). A string block named N holds the 16 rows
// (N - 1) × 16 to N × 16 - 1, each as a u16 count of UTF-16 units and those units; a count of
// 0 is a row the script does not define.
//
// Every size is checked against the bytes that remain, so damaged bytes give an error, never a
// read past the end.
#include "minihost/compiled_resources/resource_blob.h"

#include <cstring>

#include "minihost/compiled_resources/dialog_template_reading.h"
#include "minihost/compiled_resources/resource_bytes.h"
#include "minihost/compiled_resources/version_resource_reading.h"

namespace minihost {
namespace {

constexpr unsigned char kArrayMagic[4] = {'M', 'H', 'R', 'S'};
constexpr size_t kArrayHeaderSize = 8;  // magic, length of the file

constexpr uint16_t kTypeDialog = 5;
constexpr uint16_t kTypeStringBlock = 6;
constexpr uint16_t kTypeVersion = 16;
constexpr uint32_t kRowsPerBlock = 16;
constexpr uint32_t kMaxStringBlock = 65536 / kRowsPerBlock;

// A resource's type or name: a number, or a text.
struct ResourceName {
  bool isNumber = false;
  uint16_t number = 0;
  std::string text;

  std::string Describe() const {
    return isNumber ? std::to_string(number) : "\"" + text + "\"";
  }
};

ResourceName ReadName(ResourceBytes& header, const char* what) {
  ResourceName name;
  name.isNumber = header.OrdinalOrText(&name.number, &name.text, what);
  return name;
}

void ReadStringBlock(ResourceBytes data, const ResourceName& name, size_t at,
                     CompiledResources& resources) {
  if (!name.isNumber || name.number == 0 || name.number > kMaxStringBlock) {
    ResourceBytes::Fail(at, "a string block named " + name.Describe());
  }
  const uint32_t firstRow = (name.number - 1u) * kRowsPerBlock;
  for (uint32_t row = firstRow; row < firstRow + kRowsPerBlock; ++row) {
    const size_t rowAt = data.Position();
    const uint16_t units = data.U16();
    std::string text = data.CountedText(units, "a string row");
    if (units == 0) continue;
    if (!resources.strings.emplace(row, std::move(text)).second) {
      ResourceBytes::Fail(rowAt, "string row " + std::to_string(row) + " appears twice");
    }
  }
}

void ReadDialog(ResourceBytes data, const ResourceName& name, size_t at,
                CompiledResources& resources) {
  if (!name.isNumber) {
    ResourceBytes::Fail(at, "a dialog named " + name.Describe() + ", not by a number");
  }
  DialogTemplate dialog = ReadDialogTemplate(data);
  dialog.id = name.number;
  if (!resources.dialogs.emplace(dialog.id, std::move(dialog)).second) {
    ResourceBytes::Fail(at, "dialog " + std::to_string(name.number) + " appears twice");
  }
}

void ReadVersion(ResourceBytes data, size_t at, bool& seenVersion,
                 CompiledResources& resources) {
  if (seenVersion) ResourceBytes::Fail(at, "a second version resource");
  seenVersion = true;
  resources.version = ReadVersionResource(data);
}

// Reads the entry at in's position and keeps what the host uses; in moves past it.
void ReadEntry(ResourceBytes& in, bool& seenVersion, CompiledResources& resources) {
  const size_t at = in.Position();
  const uint32_t dataSize = in.U32();
  const uint32_t headerSize = in.U32();
  constexpr size_t kSizeFields = 8;
  if (headerSize < kSizeFields) ResourceBytes::Fail(at, "a resource header shorter than itself");
  ResourceBytes header = in.Span(headerSize - kSizeFields, "a resource header");
  const ResourceName type = ReadName(header, "a resource's type");
  const ResourceName name = ReadName(header, "a resource's name");
  ResourceBytes data = in.Span(dataSize, "a resource's data");
  in.AlignTo4(0);
  if (!type.isNumber) return;
  switch (type.number) {
    case kTypeStringBlock: ReadStringBlock(data, name, at, resources); break;
    case kTypeDialog: ReadDialog(data, name, at, resources); break;
    case kTypeVersion: ReadVersion(data, at, seenVersion, resources); break;
    default: break;  // the empty first entry, and types the host does not use
  }
}

uint32_t ReadLittleU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::optional<CompiledResources> Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return std::nullopt;
}

}  // namespace

std::vector<unsigned char> ModuleResourceArray(const std::vector<unsigned char>& resourceFile) {
  std::vector<unsigned char> array(kArrayMagic, kArrayMagic + sizeof kArrayMagic);
  const auto length = static_cast<uint32_t>(resourceFile.size());
  for (int shift = 0; shift < 32; shift += 8) {
    array.push_back(static_cast<unsigned char>((length >> shift) & 0xFF));
  }
  array.insert(array.end(), resourceFile.begin(), resourceFile.end());
  return array;
}

std::optional<CompiledResources> ParseResourceFile(const unsigned char* data, size_t size,
                                                   std::string* error) {
  if (!data) return Fail(error, "no resource data");
  try {
    CompiledResources resources;
    bool seenVersion = false;
    ResourceBytes in(data, 0, size);
    while (!in.AtEnd()) ReadEntry(in, seenVersion, resources);
    return resources;
  } catch (const ResourceDataError& failure) {
    return Fail(error, failure.what());
  }
}

std::optional<CompiledResources> ParseResources(const unsigned char* data, size_t size,
                                                std::string* error) {
  if (!data) return Fail(error, "no resource data");
  if (size < sizeof kArrayMagic || std::memcmp(data, kArrayMagic, sizeof kArrayMagic) != 0) {
    return Fail(error, "resource data does not start with the resource magic");
  }
  if (size < kArrayHeaderSize) return Fail(error, "resource data is shorter than its header");
  const uint32_t length = ReadLittleU32(data + sizeof kArrayMagic);
  if (length > size - kArrayHeaderSize) {
    return Fail(error, "resource data declares " + std::to_string(length) +
                           " bytes but holds " + std::to_string(size - kArrayHeaderSize));
  }
  return ParseResourceFile(data + kArrayHeaderSize, length, error);
}

std::optional<CompiledResources> ParseResources(const unsigned char* data, std::string* error) {
  // Only the array's own header tells its extent: read the magic first, then the length, and
  // trust the length for the rest.
  if (!data) return Fail(error, "no resource data");
  if (std::memcmp(data, kArrayMagic, sizeof kArrayMagic) != 0) {
    return Fail(error, "resource data does not start with the resource magic");
  }
  return ParseResources(data, kArrayHeaderSize + ReadLittleU32(data + sizeof kArrayMagic), error);
}

}  // namespace minihost
