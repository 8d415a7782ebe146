#include "platform/sway/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sway {

std::optional<std::string> readTextFile(const std::string& path, size_t maxBytes, Links links) {
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
  const int fd = open(path.c_str(), flags);
  if (fd < 0)
    return std::nullopt;
  struct stat status {};
  std::optional<std::string> text;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<size_t>(status.st_size) <= maxBytes) {
    std::string bytes(static_cast<size_t>(status.st_size), '\0');
    const ssize_t n = read(fd, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.resize(static_cast<size_t>(n));
      text = std::move(bytes);
    }
  }
  close(fd);
  return text;
}

}  // namespace sway
