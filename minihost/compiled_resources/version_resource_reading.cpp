// The version resource is a tree of nodes, little-endian, texts UTF-16:
//
//   node  := u16 length (of the whole node), u16 value length, u16 type (1: text, 0: binary),
//            text key, align 4, value, align 4, children up to length
//
// The value length counts UTF-16 units for a text and bytes for binary. The root's key is
// "VS_VERSION_INFO" and its value the fixed part (VS_FIXEDFILEINFO: a signature and thirteen
// 32-bit fields); its children are "StringFileInfo" (language blocks of key, text pairs) and
// "VarFileInfo". Alignment counts from the resource's first byte, where the root starts.
#include "minihost/compiled_resources/version_resource_reading.h"

#include <algorithm>

namespace minihost {
namespace {

constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr size_t kFixedInfoSize = 13 * 4;
constexpr uint16_t kTextNode = 1;

struct Node {
  std::string key;
  uint16_t type = 0;
  ResourceBytes value;     // the value's bytes
  ResourceBytes children;  // the bytes of the children
};

// Reads the node at in's position; in moves past it.
Node ReadNode(ResourceBytes& in, size_t origin) {
  in.AlignTo4(origin);
  const size_t start = in.Position();
  const uint16_t length = in.U16();
  if (length < 6) ResourceBytes::Fail(start, "a version node shorter than its header");
  ResourceBytes node = in.Span(length - 2u, "a version node");
  const uint16_t valueLength = node.U16();
  const uint16_t type = node.U16();
  std::string key = node.Text("a version node's key");
  node.AlignTo4(origin);
  const size_t valueBytes = type == kTextNode ? size_t{valueLength} * 2 : valueLength;
  // windres counts a text value's terminator; a value cut short by its node is taken as is.
  ResourceBytes value = node.Span(std::min(valueBytes, node.Remaining()), "a version value");
  node.AlignTo4(origin);
  return Node{std::move(key), type, value, node};
}

// A text value up to its terminator or its end.
std::string TextValue(ResourceBytes value) {
  std::string text = value.CountedText(value.Remaining() / 2, "a version text");
  return text.substr(0, text.find('\0'));
}

void ReadFixedPart(ResourceBytes value, VersionInfo& version) {
  const size_t at = value.Position();
  if (value.Remaining() < kFixedInfoSize || value.U32() != kFixedSignature) {
    ResourceBytes::Fail(at, "the version resource has no fixed part");
  }
  value.U32();  // the structure's version
  const uint32_t fileHigh = value.U32(), fileLow = value.U32();
  const uint32_t productHigh = value.U32(), productLow = value.U32();
  auto split = [](uint32_t high, uint32_t low, uint16_t (&parts)[4]) {
    parts[0] = static_cast<uint16_t>(high >> 16);
    parts[1] = static_cast<uint16_t>(high & 0xFFFF);
    parts[2] = static_cast<uint16_t>(low >> 16);
    parts[3] = static_cast<uint16_t>(low & 0xFFFF);
  };
  split(fileHigh, fileLow, version.fileVersion);
  split(productHigh, productLow, version.productVersion);
  version.fileFlagsMask = value.U32();
  version.fileFlags = value.U32();
  version.fileOS = value.U32();
  version.fileType = value.U32();
  version.fileSubtype = value.U32();
}

void ReadLanguageBlock(Node block, size_t origin, VersionInfo& version) {
  version.stringBlock = block.key;
  while (!block.children.AtEnd()) {
    const size_t at = block.children.Position();
    Node text = ReadNode(block.children, origin);
    if (!version.strings.emplace(text.key, TextValue(text.value)).second) {
      ResourceBytes::Fail(at, "version text \"" + text.key + "\" appears twice");
    }
  }
}

void ReadStringFileInfo(Node info, size_t origin, VersionInfo& version) {
  bool seenBlock = false;
  while (!info.children.AtEnd()) {
    const size_t at = info.children.Position();
    Node block = ReadNode(info.children, origin);
    if (seenBlock) ResourceBytes::Fail(at, "more than one language block of version texts");
    seenBlock = true;
    ReadLanguageBlock(std::move(block), origin, version);
  }
}

}  // namespace

VersionInfo ReadVersionResource(ResourceBytes in) {
  const size_t origin = in.Position();
  const size_t at = in.Position();
  Node root = ReadNode(in, origin);
  if (root.key != "VS_VERSION_INFO") {
    ResourceBytes::Fail(at, "the version resource's root is \"" + root.key + "\"");
  }
  VersionInfo version;
  ReadFixedPart(root.value, version);
  while (!root.children.AtEnd()) {
    Node child = ReadNode(root.children, origin);
    if (child.key == "StringFileInfo") ReadStringFileInfo(std::move(child), origin, version);
  }
  return version;
}

}  // namespace minihost
