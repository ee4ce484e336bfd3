// The byte layout of compiled resources, little-endian throughout:
//
//   blob     := magic "MHRC", u32 format version, u32 total length (of the whole blob),
//               section(strings), section(dialogs), section(version)
//   section  := u32 length, content of that many bytes
//   strings  := u32 count, count × (u32 row, text)
//   dialogs  := u32 count, count × dialog
//   dialog   := i32 id, i32 x, y, width, height, u32 style, exStyle, text caption,
//               text font name, i32 font size, u32 count, count × control
//   control  := i32 id, text class, text text, i32 x, y, width, height, u32 style, exStyle
//   version  := u16 × 4 file version, u16 × 4 product version, u32 flags mask, flags, OS,
//               type, subtype, text string block, u32 count, count × (text key, text value)
//   text     := u32 length, that many 8-bit characters (no terminator)
//
// Every length and count is checked against the bytes that remain in its section, and every
// section against the declared total, so damaged bytes give an error, never a read past the end.
#include "minihost/compiled_resources/resource_blob.h"

#include <cstring>
#include <stdexcept>

namespace minihost {
namespace {

constexpr unsigned char kMagic[4] = {'M', 'H', 'R', 'C'};
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kHeaderSize = 12;  // magic, version, total length

class Writer {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    out.insert(out.end(), bytes, bytes + size);
  }
  void U16(uint16_t value) {
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>(value >> 8));
  }
  void U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
      out.push_back(static_cast<unsigned char>((value >> shift) & 0xFF));
    }
  }
  void I32(int value) { U32(static_cast<uint32_t>(value)); }
  void Text(const std::string& text) {
    U32(static_cast<uint32_t>(text.size()));
    Bytes(text.data(), text.size());
  }
  size_t Size() const { return out.size(); }
  // Overwrites the u32 at offset, written earlier as a placeholder.
  void PatchU32(size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      out[offset + static_cast<size_t>(i)] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
    }
  }
  std::vector<unsigned char> Take() { return std::move(out); }

 private:
  std::vector<unsigned char> out;
};

// Writes a section: a length placeholder, the content body() writes, then the real length.
template <typename Body>
void WriteSection(Writer& writer, Body body) {
  const size_t lengthAt = writer.Size();
  writer.U32(0);
  body();
  writer.PatchU32(lengthAt, static_cast<uint32_t>(writer.Size() - lengthAt - 4));
}

void WriteControl(Writer& writer, const DialogControl& control) {
  writer.I32(control.id);
  writer.Text(control.windowClass);
  writer.Text(control.text);
  writer.I32(control.x);
  writer.I32(control.y);
  writer.I32(control.width);
  writer.I32(control.height);
  writer.U32(control.style);
  writer.U32(control.exStyle);
}

void WriteDialog(Writer& writer, const DialogTemplate& dialog) {
  writer.I32(dialog.id);
  writer.I32(dialog.x);
  writer.I32(dialog.y);
  writer.I32(dialog.width);
  writer.I32(dialog.height);
  writer.U32(dialog.style);
  writer.U32(dialog.exStyle);
  writer.Text(dialog.caption);
  writer.Text(dialog.fontName);
  writer.I32(dialog.fontSize);
  writer.U32(static_cast<uint32_t>(dialog.controls.size()));
  for (const DialogControl& control : dialog.controls) WriteControl(writer, control);
}

void WriteVersion(Writer& writer, const VersionInfo& version) {
  for (uint16_t part : version.fileVersion) writer.U16(part);
  for (uint16_t part : version.productVersion) writer.U16(part);
  writer.U32(version.fileFlagsMask);
  writer.U32(version.fileFlags);
  writer.U32(version.fileOS);
  writer.U32(version.fileType);
  writer.U32(version.fileSubtype);
  writer.Text(version.stringBlock);
  writer.U32(static_cast<uint32_t>(version.strings.size()));
  for (const auto& [key, value] : version.strings) {
    writer.Text(key);
    writer.Text(value);
  }
}

struct ParseFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads from [begin + pos, begin + end); offsets in messages count from the blob's start.
class Reader {
 public:
  Reader(const unsigned char* blob, size_t start, size_t limit)
      : base(blob), pos(start), end(limit) {}

  uint16_t U16() {
    const unsigned char* p = Take(2, "a 16-bit value");
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
  }
  uint32_t U32() {
    const unsigned char* p = Take(4, "a 32-bit value");
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  }
  int I32() { return static_cast<int>(U32()); }
  std::string Text() {
    const uint32_t length = U32();
    const unsigned char* p = Take(length, "a text");
    return std::string(reinterpret_cast<const char*>(p), length);
  }
  // A count of items that each take at least minItemSize bytes: a count that cannot fit in
  // what remains is refused before any item is read.
  uint32_t Count(size_t minItemSize) {
    const size_t at = pos;
    const uint32_t count = U32();
    if (count > Remaining() / minItemSize) Fail(at, "a count larger than its data");
    return count;
  }
  // The content of a section, as its own reader; this reader moves past it.
  Reader Section() {
    const uint32_t length = U32();
    Take(length, "a section");
    return Reader(base, pos - length, pos);
  }
  void ExpectEnd(const char* what) const {
    if (pos != end) Fail(pos, std::string("unexpected bytes after ") + what);
  }
  size_t Remaining() const { return end - pos; }
  size_t Position() const { return pos; }

  [[noreturn]] static void Fail(size_t offset, const std::string& message) {
    throw ParseFailure("resource data offset " + std::to_string(offset) + ": " + message);
  }

 private:
  const unsigned char* Take(size_t size, const char* what) {
    if (size > Remaining()) Fail(pos, std::string(what) + " runs past the end of its data");
    const unsigned char* p = base + pos;
    pos += size;
    return p;
  }

  const unsigned char* base;
  size_t pos;
  size_t end;
};

// Smallest encodings, used to bound counts.
constexpr size_t kMinStringEntry = 8;    // row, empty text
constexpr size_t kMinControl = 4 * 7 + 4 * 2;  // id, geometry, styles, two empty texts
constexpr size_t kMinDialog = 4 * 8 + 4 * 3;   // numbers, two empty texts, control count
constexpr size_t kMinVersionString = 8;  // two empty texts

DialogControl ReadControl(Reader& reader) {
  DialogControl control;
  control.id = reader.I32();
  control.windowClass = reader.Text();
  control.text = reader.Text();
  control.x = reader.I32();
  control.y = reader.I32();
  control.width = reader.I32();
  control.height = reader.I32();
  control.style = reader.U32();
  control.exStyle = reader.U32();
  return control;
}

DialogTemplate ReadDialog(Reader& reader) {
  DialogTemplate dialog;
  dialog.id = reader.I32();
  dialog.x = reader.I32();
  dialog.y = reader.I32();
  dialog.width = reader.I32();
  dialog.height = reader.I32();
  dialog.style = reader.U32();
  dialog.exStyle = reader.U32();
  dialog.caption = reader.Text();
  dialog.fontName = reader.Text();
  dialog.fontSize = reader.I32();
  const uint32_t count = reader.Count(kMinControl);
  for (uint32_t i = 0; i < count; ++i) dialog.controls.push_back(ReadControl(reader));
  return dialog;
}

void ReadStrings(Reader reader, CompiledResources& resources) {
  const uint32_t count = reader.Count(kMinStringEntry);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = reader.Position();
    const uint32_t row = reader.U32();
    if (!resources.strings.emplace(row, reader.Text()).second) {
      Reader::Fail(at, "string row " + std::to_string(row) + " appears twice");
    }
  }
  reader.ExpectEnd("the string table");
}

void ReadDialogs(Reader reader, CompiledResources& resources) {
  const uint32_t count = reader.Count(kMinDialog);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = reader.Position();
    DialogTemplate dialog = ReadDialog(reader);
    const int id = dialog.id;
    if (!resources.dialogs.emplace(id, std::move(dialog)).second) {
      Reader::Fail(at, "dialog " + std::to_string(id) + " appears twice");
    }
  }
  reader.ExpectEnd("the dialogs");
}

void ReadVersion(Reader reader, VersionInfo& version) {
  for (uint16_t& part : version.fileVersion) part = reader.U16();
  for (uint16_t& part : version.productVersion) part = reader.U16();
  version.fileFlagsMask = reader.U32();
  version.fileFlags = reader.U32();
  version.fileOS = reader.U32();
  version.fileType = reader.U32();
  version.fileSubtype = reader.U32();
  version.stringBlock = reader.Text();
  const uint32_t count = reader.Count(kMinVersionString);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = reader.Position();
    std::string key = reader.Text();
    std::string value = reader.Text();
    if (!version.strings.emplace(key, std::move(value)).second) {
      Reader::Fail(at, "version text \"" + key + "\" appears twice");
    }
  }
  reader.ExpectEnd("the version");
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

std::vector<unsigned char> SerializeResources(const CompiledResources& resources) {
  Writer writer;
  writer.Bytes(kMagic, sizeof kMagic);
  writer.U32(kFormatVersion);
  writer.U32(0);  // total length, patched below
  WriteSection(writer, [&] {
    writer.U32(static_cast<uint32_t>(resources.strings.size()));
    for (const auto& [row, text] : resources.strings) {
      writer.U32(row);
      writer.Text(text);
    }
  });
  WriteSection(writer, [&] {
    writer.U32(static_cast<uint32_t>(resources.dialogs.size()));
    for (const auto& [id, dialog] : resources.dialogs) WriteDialog(writer, dialog);
  });
  WriteSection(writer, [&] { WriteVersion(writer, resources.version); });
  writer.PatchU32(8, static_cast<uint32_t>(writer.Size()));
  return writer.Take();
}

std::optional<CompiledResources> ParseResources(const unsigned char* data, size_t size,
                                                std::string* error) {
  if (!data) return Fail(error, "no resource data");
  if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    return Fail(error, "resource data does not start with the resource magic");
  }
  if (size < kHeaderSize) return Fail(error, "resource data is shorter than its header");
  const uint32_t version = ReadLittleU32(data + 4);
  if (version != kFormatVersion) {
    return Fail(error, "resource data has format version " + std::to_string(version) +
                           ", expected " + std::to_string(kFormatVersion));
  }
  const uint32_t total = ReadLittleU32(data + 8);
  if (total < kHeaderSize) return Fail(error, "resource data declares a total below its header");
  if (total > size) {
    return Fail(error, "resource data declares " + std::to_string(total) + " bytes but holds " +
                           std::to_string(size));
  }
  try {
    CompiledResources resources;
    Reader reader(data, kHeaderSize, total);
    ReadStrings(reader.Section(), resources);
    ReadDialogs(reader.Section(), resources);
    ReadVersion(reader.Section(), resources.version);
    reader.ExpectEnd("the last section");
    return resources;
  } catch (const ParseFailure& failure) {
    return Fail(error, failure.what());
  }
}

std::optional<CompiledResources> ParseResources(const unsigned char* data, std::string* error) {
  // Only the array's own header tells its extent: read the magic first, then the version and
  // total, and trust the total for the rest.
  if (!data) return Fail(error, "no resource data");
  if (std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    return Fail(error, "resource data does not start with the resource magic");
  }
  return ParseResources(data, ReadLittleU32(data + 8), error);
}

}  // namespace minihost
