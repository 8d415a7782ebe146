#include "platform/qt/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/qt/utf8_text.h"

namespace qtkit {

namespace {

std::string shown(const std::string& path) {
  return printableBytes(path);
}

std::string errorText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Closes the descriptor it holds when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { close(); }
  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }
  // False when closing reports an error, which for a file written means it may not have landed.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool isLink(const std::string& path) {
  struct stat found {};
  return lstat(path.c_str(), &found) == 0 && S_ISLNK(found.st_mode);
}

const char* kindOf(mode_t mode) {
  if (S_ISFIFO(mode))
    return "a FIFO";
  if (S_ISDIR(mode))
    return "a folder";
  if (S_ISCHR(mode))
    return "a character device";
  if (S_ISBLK(mode))
    return "a block device";
  if (S_ISSOCK(mode))
    return "a socket";
  return "something else";
}

std::string notARegularFile(const std::string& path, mode_t mode) {
  return shown(path) + (isLink(path) ? " leads to " : " is ") + kindOf(mode) +
         ", not a regular file";
}

SmallFile notAFile(const std::string& path, mode_t mode) {
  return {SmallFileRead::NotAFile, {}, notARegularFile(path, mode)};
}

SmallFile tooLarge(const std::string& path, off_t maxBytes) {
  return {SmallFileRead::TooLarge,
          {},
          shown(path) + " is larger than the " + std::to_string(maxBytes) + " bytes it may hold"};
}

SmallFile unreadable(const std::string& path, int error) {
  return {SmallFileRead::Unreadable, {}, "could not read " + shown(path) + ": " + errorText(error)};
}

// Reads to the end rather than to the size found: a file can grow meanwhile, and some report a
// size of 0 and hold more.
SmallFile readToEnd(const std::string& path, int fd, off_t size, off_t maxBytes) {
  SmallFile file{SmallFileRead::Read, {}, {}};
  file.contents.reserve(size_t(size) + 1);
  char buffer[8192];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return unreadable(path, errno);
    if (n == 0)
      return file;
    file.contents.append(buffer, size_t(n));
    if (off_t(file.contents.size()) > maxBytes)
      return tooLarge(path, maxBytes);
  }
}

FileChange failed(std::string description) {
  return {false, std::move(description)};
}

FileChange couldNotWrite(const std::string& path, int error) {
  return failed("could not write " + shown(path) + ": " + errorText(error));
}

// Where a link at `path` leads; `path` itself when it is no link, or a link that leads nowhere
// (which the new file then replaces).
std::string fileBehind(const std::string& path) {
  if (!isLink(path))
    return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved)
    return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t n = write(fd, contents.data(), contents.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0) {
      errno = ENOSPC;  // a write that takes nothing and says no more: the disk has no room
      return false;
    }
    contents.remove_prefix(size_t(n));
  }
  return true;
}

// A name beside `base` that nothing has yet, for a file on its way somewhere.
std::string unusedNameBeside(const std::string& base) {
  static unsigned made = 0;
  return base + ".new-" + std::to_string(getpid()) + "-" + std::to_string(++made);
}

// A new file beside `target` under a name nothing else has; `name` is set to it.
int createBeside(const std::string& target, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = unusedNameBeside(target);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

// Writes the whole new file and flushes it to the disk, with the permissions of the file it
// replaces when there is one.
bool writeNewFile(Descriptor& fd, std::string_view contents, const struct stat* replaced) {
  if (!writeAll(fd.get(), contents))
    return false;
  if (replaced && fchmod(fd.get(), replaced->st_mode & 07777) != 0)
    return false;
  return fsync(fd.get()) == 0 && fd.close();
}

enum class Kept { No, Linked, Renamed };

// Gives the old file a name of its own as well, `stash` (set here), or moves it there where the
// file system has no hard links. Either way the file itself is kept, however large it is, and
// nothing is copied.
Kept stashAside(const std::string& target, const std::string& keep, std::string& stash) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    stash = unusedNameBeside(keep);
    if (link(target.c_str(), stash.c_str()) == 0)
      return Kept::Linked;
    if (errno == EEXIST)
      continue;
    if (rename(target.c_str(), stash.c_str()) == 0)
      return Kept::Renamed;
    return Kept::No;
  }
  return Kept::No;
}

void undoStash(Kept kept, const std::string& target, const std::string& stash) {
  if (kept == Kept::Linked)
    unlink(stash.c_str());
  if (kept == Kept::Renamed)
    rename(stash.c_str(), target.c_str());
}

std::string keptName(const std::string& target, const KeptCopies& keep, int age) {
  std::string name = target + std::string(keep.suffix);
  return age == 0 ? name : name + "." + std::to_string(age);
}

// Moves every copy kept before one name on, the oldest over the last name, and gives the stashed
// file the newest name. Should a copy not move, everything newer stays where it is, the stash
// under its own name, rather than be moved over it.
void rotateKeptCopies(const std::string& target, const KeptCopies& keep, const std::string& stash) {
  for (int age = keep.copies - 1; age > 0; --age) {
    const std::string older = keptName(target, keep, age - 1);
    if (rename(older.c_str(), keptName(target, keep, age).c_str()) != 0 && errno != ENOENT)
      return;
  }
  rename(stash.c_str(), keptName(target, keep, 0).c_str());
}

// So that the rename survives a crash as well as the file's contents do; nothing is lost when the
// folder cannot be flushed, the rename is only less certain to be on the disk.
void flushFolder(const std::string& folder) {
  Descriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid())
    fsync(fd.get());
}

// Makes the folders `target` needs and checks that what is there, if anything, may be replaced;
// `old` is then set to it.
FileChange readyToReplace(const std::string& target, std::optional<struct stat>& old) {
  const std::string folder = folderOf(target);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    return failed("could not create the folder " + shown(folder) + ": " + error.message());
  struct stat found {};
  if (stat(target.c_str(), &found) != 0)
    return {true, {}};
  if (!S_ISREG(found.st_mode))
    return failed("could not write " + notARegularFile(target, found.st_mode));
  // A file made read-only is one its owner wants left alone.
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return couldNotWrite(target, errno);
  old = found;
  return {true, {}};
}

// Writes the new file beside `target`, under the name `temporary` is set to.
FileChange writeBeside(const std::string& target, std::string_view contents, const struct stat* old,
                       std::string& temporary) {
  Descriptor fd(createBeside(target, temporary));
  if (!fd.valid())
    return couldNotWrite(target, errno);
  if (!writeNewFile(fd, contents, old)) {
    const int writeError = errno;
    unlink(temporary.c_str());
    return couldNotWrite(target, writeError);
  }
  return {true, {}};
}

// Renames the new file over `target`, the old one kept as `keep` says.
FileChange moveIntoPlace(const std::string& temporary, const std::string& target,
                         const KeptCopies& keep) {
  std::string stash;
  const Kept kept =
      keep.copies > 0 ? stashAside(target, keptName(target, keep, 0), stash) : Kept::No;
  if (keep.copies > 0 && kept == Kept::No) {
    const int keepError = errno;
    unlink(temporary.c_str());
    return failed("could not keep " + shown(target) + " beside the new one as " +
                  shown(keptName(target, keep, 0)) + ": " + errorText(keepError));
  }
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    const int renameError = errno;
    unlink(temporary.c_str());
    undoStash(kept, target, stash);
    return couldNotWrite(target, renameError);
  }
  if (kept != Kept::No)
    rotateKeptCopies(target, keep, stash);
  return {true, {}};
}

}  // namespace

SmallFile readSmallFile(const std::string& path, off_t maxBytes) {
  struct stat found {};
  if (stat(path.c_str(), &found) != 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return {};
    return unreadable(path, errno);
  }
  // Looked at before it is opened, so that nothing but a regular file is ever opened: opening a
  // FIFO waits for a writer, and opening some devices does something by itself.
  if (!S_ISREG(found.st_mode))
    return notAFile(path, found.st_mode);
  if (found.st_size > maxBytes)
    return tooLarge(path, maxBytes);
  // Should something else take the file's place in between, O_NONBLOCK keeps a FIFO from blocking
  // the open, and what was opened is looked at again.
  Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid())
    return unreadable(path, errno);
  struct stat opened {};
  if (fstat(fd.get(), &opened) != 0)
    return unreadable(path, errno);
  if (!S_ISREG(opened.st_mode))
    return notAFile(path, opened.st_mode);
  if (opened.st_size > maxBytes)
    return tooLarge(path, maxBytes);
  return readToEnd(path, fd.get(), opened.st_size, maxBytes);
}

FileChange replaceFile(const std::string& path, std::string_view contents, KeptCopies keep) {
  if (path.empty())
    return failed("no file to write: its path is empty");
  const std::string target = fileBehind(path);
  std::optional<struct stat> old;
  if (FileChange ready = readyToReplace(target, old); !ready.succeeded)
    return ready;
  std::string temporary;
  if (FileChange written = writeBeside(target, contents, old ? &*old : nullptr, temporary);
      !written.succeeded) {
    return written;
  }
  if (!old)
    keep.copies = 0;  // nothing there to keep
  FileChange moved = moveIntoPlace(temporary, target, keep);
  if (moved.succeeded)
    flushFolder(folderOf(target));
  return moved;
}

FileChange removeFile(const std::string& path) {
  if (path.empty() || unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR)
    return {true, {}};
  return failed("could not remove " + shown(path) + ": " + errorText(errno));
}

}  // namespace qtkit
