/*
 * Writes a set of broken plug-in files, each paired with the words expected in the loader's
 * refusal. The built module is read once, and most entries are altered copies of it, cut short or
 * with one ELF header field overwritten; the others are an empty file and plain text.
 */
#include "tests/support/damaged_modules.h"

#include <elf.h>
#include <link.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

namespace {

using Bytes = std::vector<char>;

Bytes ModuleBytes() {
  std::ifstream in(KESTRUM_PLUGIN_PATH, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as empty and is caught here too. The limit also guarantees
  // that the cuts and header offsets used below lie inside the module.
  if (bytes.size() < 20000) throw std::runtime_error("cannot read " KESTRUM_PLUGIN_PATH);
  return bytes;
}

// The folder must already exist, since opening a file creates no directories.
void Write(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Takes the bytes by value, so the caller's module stays intact for the next entry. The field must
// lie wholly inside them.
template <typename T>
Bytes WithField(Bytes bytes, size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
  return bytes;
}

Bytes Cut(const Bytes& bytes, size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); }

}  // namespace

std::vector<DamagedModule> WriteDamagedModules(const std::filesystem::path& folder) {
  const Bytes module = ModuleBytes();
  struct Made {
    DamagedModule damaged;
    Bytes bytes;
  };
  const std::string text = "not a module";
  // The 40-byte cut keeps the 16 identification bytes, so it still starts like an ELF file. In the
  // last entry the program headers start 8 bytes before the end, which is less than one header
  // needs: in a 30000-byte module, at 29992.
  const Made made[] = {
      {{"cut-20000.dlt", "shorter than its segments"}, Cut(module, 20000)},
      {{"cut-header.dlt", "shorter than an ELF header"}, Cut(module, 40)},
      {{"empty.dlt", "not an ELF file"}, {}},
      {{"text.dlt", "not an ELF file"}, Bytes(text.begin(), text.end())},
      {{"other-class.dlt", "another word size"},
       WithField<unsigned char>(module, EI_CLASS, ELFCLASS32)},
      {{"other-machine.dlt", "another machine"},
       WithField<ElfW(Half)>(module, offsetof(ElfW(Ehdr), e_machine), EM_SPARC)},
      {{"executable.dlt", "not an ELF shared object"},
       WithField<ElfW(Half)>(module, offsetof(ElfW(Ehdr), e_type), ET_EXEC)},
      {{"headers-past-end.dlt", "shorter than its program headers"},
       WithField<ElfW(Off)>(module, offsetof(ElfW(Ehdr), e_phoff), module.size() - 8)},
  };
  std::vector<DamagedModule> written;
  for (const Made& m : made) {
    Write(folder / m.damaged.name, m.bytes);
    written.push_back(m.damaged);
  }
  return written;
}

}  // namespace testing_support
