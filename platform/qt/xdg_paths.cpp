/*
 * Takes the configuration folder from the environment, falling back on the user database for the
 * home folder.
 */
#include "platform/qt/xdg_paths.h"

#include <pwd.h>
#include <unistd.h>
#include <cstdlib>

namespace qtkit {

namespace {

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return home;
  // Reached when HOME is unset, empty or relative.
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
    return entry->pw_dir;
  return {};
}

}  // namespace

std::string xdgConfigHome() {
  // A relative value is invalid and must be ignored.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    return config;
  }
  const std::string home = homeFolder();
  // An empty home stays empty; appending to it would name "/.config" at the file system's root.
  return home.empty() ? std::string() : home + "/.config";
}

}  // namespace qtkit
