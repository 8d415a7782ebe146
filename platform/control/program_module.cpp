#include "platform/control/program_module.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace control {

namespace {

bool sameFolder(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode))
    return "a folder";
  if (S_ISFIFO(mode))
    return "a FIFO";
  if (S_ISSOCK(mode))
    return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return "a device";
  return "not a file";
}

class OpenFile {
 public:
  explicit OpenFile(const std::string& path)
      : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (fd_ >= 0)
      close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }
  // Reads exactly `size` bytes at `offset`.
  bool read(void* into, size_t size, off_t offset) const {
    return pread(fd_, into, size, offset) == static_cast<ssize_t>(size);
  }

 private:
  int fd_;
};

std::string cutShort(off_t size, uint64_t needed) {
  return "is cut short: " + std::to_string(size) + " of its " + std::to_string(needed) +
         " bytes are there";
}

// The header's own faults, or nothing when it describes a shared object of this process's kind.
std::optional<std::string> headerFault(const ElfW(Ehdr) & header) {
  constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
  constexpr unsigned char kOrder =
      __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
  if (header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != kOrder)
    return "is built for another kind of machine";
  if (header.e_type != ET_DYN)
    return "is not a shared object";
  if (header.e_phentsize != sizeof(ElfW(Phdr)) ||
      (header.e_shnum && header.e_shentsize != sizeof(ElfW(Shdr))))
    return "is not a whole ELF shared object";
  return std::nullopt;
}

// How many bytes the file must have: its headers' tables, and every part of it that is mapped.
std::optional<uint64_t> bytesNeeded(const OpenFile& file, const ElfW(Ehdr) & header, off_t size) {
  const uint64_t programHeadersEnd = header.e_phoff + uint64_t{header.e_phnum} * header.e_phentsize;
  uint64_t needed = std::max<uint64_t>(
      programHeadersEnd, header.e_shoff + uint64_t{header.e_shnum} * header.e_shentsize);
  if (programHeadersEnd > static_cast<uint64_t>(size))
    return needed;
  for (ElfW(Half) i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    if (!file.read(&segment, sizeof segment, header.e_phoff + i * sizeof segment))
      return std::nullopt;
    if (segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC)
      needed = std::max<uint64_t>(needed, segment.p_offset + segment.p_filesz);
  }
  return needed;
}

}  // namespace

std::vector<std::string> moduleCandidates(const std::string& launcherFolder,
                                          const ModuleLayout& layout) {
  if (launcherFolder.empty())
    return {};
  if (sameFolder(launcherFolder, layout.buildFolder))
    return {launcherFolder + "/" + layout.name};
  // The launcher's folder has no links in it (the kernel resolved them), so ".." is its parent.
  const std::filesystem::path installed =
      std::filesystem::path(launcherFolder) / layout.fromLauncher / layout.name;
  return {installed.lexically_normal().string()};
}

std::optional<std::string> moduleFault(const std::string& path) {
  const OpenFile file(path);
  if (file.fd() < 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return "is missing";
    return std::string("cannot be read (") + std::strerror(errno) + ")";
  }
  struct stat status {};
  if (fstat(file.fd(), &status) != 0)
    return std::string("cannot be read (") + std::strerror(errno) + ")";
  if (!S_ISREG(status.st_mode))
    return std::string("is not a regular file but ") + kindOf(status.st_mode);
  if (status.st_size == 0)
    return "is empty";
  ElfW(Ehdr) header{};
  const size_t headerBytes = std::min<size_t>(sizeof header, static_cast<size_t>(status.st_size));
  if (!file.read(&header, headerBytes, 0))
    return std::string("cannot be read (") + std::strerror(errno) + ")";
  if (headerBytes < SELFMAG || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    return "is not an ELF file";
  if (headerBytes < sizeof header)
    return cutShort(status.st_size, sizeof header);
  if (std::optional<std::string> fault = headerFault(header))
    return fault;
  const std::optional<uint64_t> needed = bytesNeeded(file, header, status.st_size);
  if (!needed)
    return std::string("cannot be read (") + std::strerror(errno) + ")";
  if (*needed > static_cast<uint64_t>(status.st_size))
    return cutShort(status.st_size, *needed);
  return std::nullopt;
}

}  // namespace control
