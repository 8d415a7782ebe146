#include "platform/control/program_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace control {

namespace {

std::string linkTarget(const char* link) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t n = readlink(link, target.data(), target.size());
    if (n < 0)
      return {};
    if (static_cast<size_t>(n) < target.size()) {
      target.resize(static_cast<size_t>(n));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

bool exists(const std::string& path) {
  struct stat found {};
  return stat(path.c_str(), &found) == 0;
}

}  // namespace

std::string runningProgramFile() {
  std::string path = linkTarget("/proc/self/exe");
  if (path.empty() || path.front() != '/')
    return {};
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted) && !exists(path))
    path.resize(path.size() - kDeleted.size());
  return path;
}

std::string runningProgramFolder() {
  const std::string file = runningProgramFile();
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos)
    return {};
  return slash == 0 ? std::string("/") : file.substr(0, slash);
}

}  // namespace control
