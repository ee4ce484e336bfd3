/*
 * Decides from its headers whether a file can be a shared object for this machine, without loading
 * it. CheckModuleFile opens the file, compares the signature, then runs CheckHeader and
 * CheckSegments, each relying on what the one before has established. The aim is a readable reason
 * for a folder, a foreign binary or a file cut short. Only the file's type, the ELF header and the
 * program headers are looked at, not the contents of the segments.
 */
#include "minihost/modules/module_file_check.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "minihost/process/errno_reason.h"

namespace minihost {

namespace {

// This machine's ELF identity, as the build knows it.
#if defined(__x86_64__)
constexpr int kMachine = EM_X86_64;
#elif defined(__i386__)
constexpr int kMachine = EM_386;
#elif defined(__aarch64__)
constexpr int kMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr int kMachine = EM_ARM;
#elif defined(__riscv)
constexpr int kMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr int kMachine = EM_PPC64;
#else
#error "name this machine's ELF machine number"
#endif
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif

// A null reason is allowed. The constant false lets a check set the text and fail in one
// statement.
bool Refuse(const std::string& text, std::string* reason) {
  if (reason) *reason = text;
  return false;
}

// True when [offset, offset + size) lies within a file of fileSize bytes; no sum overflows.
bool Within(uint64_t offset, uint64_t size, uint64_t fileSize) {
  // The first test keeps the subtraction from wrapping. In a file of 100 bytes, offset 90 with
  // size 20 fails because only 10 bytes remain; offset 100 with size 0 passes.
  return offset <= fileSize && size <= fileSize - offset;
}

// Reads exactly count bytes at offset.
bool ReadAt(int fd, uint64_t offset, void* bytes, size_t count) {
  auto* next = static_cast<unsigned char*>(bytes);
  while (count > 0) {
    ssize_t got = pread(fd, next, count, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended before count bytes were read, which is a failure just as an error
    // is.
    if (got <= 0) return false;
    next += got;
    offset += static_cast<uint64_t>(got);
    count -= static_cast<size_t>(got);
  }
  return true;
}

bool CheckHeader(const ElfW(Ehdr)& header, uint64_t fileSize, std::string* reason) {
  // Tested before the other fields, since those would be misread in a header of another word size
  // or byte order.
  if (header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != kByteOrder) {
    return Refuse(std::string("an ELF file of another word size or byte order (this machine's: ") +
                      (kClass == ELFCLASS64 ? "64" : "32") + "-bit, " +
                      (kByteOrder == ELFDATA2LSB ? "little" : "big") + "-endian)",
                  reason);
  }
  if (header.e_machine != kMachine) {
    return Refuse("an ELF file for another machine (machine " +
                      std::to_string(header.e_machine) + ", this machine's is " +
                      std::to_string(kMachine) + ")",
                  reason);
  }
  if (header.e_type != ET_DYN) return Refuse("not an ELF shared object", reason);
  // The table is later read as an array of this struct, so the entry size must match exactly.
  if (header.e_phnum == 0 || header.e_phentsize != sizeof(ElfW(Phdr))) {
    return Refuse("an ELF shared object without usable program headers", reason);
  }
  // On a 64-bit machine, 10 entries of 56 bytes at offset 64 need a file of at least 624 bytes.
  if (!Within(header.e_phoff, uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)), fileSize)) {
    return Refuse("the file is " + std::to_string(fileSize) +
                      " bytes, shorter than its program headers",
                  reason);
  }
  return true;
}

bool CheckSegments(int fd, const ElfW(Ehdr)& header, uint64_t fileSize, std::string* reason) {
  // CheckHeader has already found this many entries to fit in the file, which bounds the
  // allocation.
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!ReadAt(fd, header.e_phoff, segments.data(), segments.size() * sizeof(ElfW(Phdr)))) {
    return Refuse("its program headers cannot be read", reason);
  }
  for (const ElfW(Phdr)& segment : segments) {
    // The other fields of an unused entry have no meaning, so they must not be checked.
    if (segment.p_type == PT_NULL) continue;
    // The size in the file counts, not the size in memory, which may be larger for zero-filled
    // data. With offset 4096 and size 8192 in a file of 10000 bytes, only 5904 remain, so it is
    // refused as ending at byte 12288.
    if (!Within(segment.p_offset, segment.p_filesz, fileSize)) {
      return Refuse("the file is " + std::to_string(fileSize) +
                        " bytes, shorter than its segments (one ends at byte " +
                        std::to_string(uint64_t{segment.p_offset} + segment.p_filesz) + ")",
                    reason);
    }
  }
  return true;
}

// What a file that is not a regular one is, for the line that skips it.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a file";
}

}  // namespace

bool CheckModuleFile(const std::string& path, std::string* reason) {
  // The type is looked at before the file is opened: opening a named pipe waits for a writer,
  // and opening a device may act on it.
  struct stat status {};
  // stat follows symbolic links, so a link to a regular file is accepted.
  if (stat(path.c_str(), &status) != 0) {
    return Refuse("cannot open it: " + ErrnoReason(errno), reason);
  }
  if (!S_ISREG(status.st_mode)) {
    return Refuse("not a regular file: " + KindOf(status.st_mode), reason);
  }
  // Without waiting, should the name have become a pipe since.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Refuse("cannot open it: " + ErrnoReason(errno), reason);
  // Asked again of the open descriptor, so that type and size belong to the file actually read,
  // even if the path has changed since. From here on failures only clear ok, so that close is
  // reached on every path.
  bool ok = fstat(fd, &status) == 0;
  if (!ok) {
    Refuse("cannot read it: " + ErrnoReason(errno), reason);
  } else if (!S_ISREG(status.st_mode)) {
    ok = Refuse("not a regular file: " + KindOf(status.st_mode), reason);
  }
  const uint64_t fileSize = ok ? static_cast<uint64_t>(status.st_size) : 0;
  ElfW(Ehdr) header{};
  // A short file is read as far as it goes, so that its signature can still be judged: 3 bytes
  // give "not an ELF file", while 20 bytes with the right signature are reported as shorter than
  // the header.
  const size_t headerBytes = fileSize < sizeof header ? static_cast<size_t>(fileSize) : sizeof header;
  if (ok && (!ReadAt(fd, 0, &header, headerBytes) || headerBytes < SELFMAG ||
             std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)) {
    ok = Refuse("not an ELF file", reason);
  } else if (ok && headerBytes < sizeof header) {
    ok = Refuse("the file is " + std::to_string(fileSize) + " bytes, shorter than an ELF header",
                reason);
  }
  // The order matters: CheckSegments uses the entry count and table offset that CheckHeader has
  // checked.
  ok = ok && CheckHeader(header, fileSize, reason) && CheckSegments(fd, header, fileSize, reason);
  close(fd);
  return ok;
}

}  // namespace minihost
