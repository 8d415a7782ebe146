#pragma once
// Where the launcher finds the program proper, pendulumware-desktop.so, and whether the file
// there is one it can load. dlopen() maps a file as it is: a truncated one ends the process with
// SIGBUS once a page past its end is touched, and a FIFO blocks it for good, so each file is
// checked first, as the settings file is.

#include <optional>
#include <string>
#include <vector>

namespace control {

struct ModuleLayout {
  std::string buildFolder;   // where the launcher was linked, the module beside it
  std::string fromLauncher;  // an installed module's folder, relative to the launcher's
  std::string name;          // the module's file name
};

// The paths to try, in order, for a launcher in `launcherFolder`: beside it when that is the build
// folder it was linked in (the same folder, however it is reached); anywhere else only in the
// installed layout's folder, so that a stray copy beside an installed launcher is never loaded.
std::vector<std::string> moduleCandidates(const std::string& launcherFolder,
                                          const ModuleLayout& layout);

// What is wrong with `path` as the program proper, to follow the path in a line ("is missing",
// "cannot be read (Permission denied)", "is not a regular file but a FIFO", "is cut short: 4096
// of its 81920 bytes are there", ...); nothing when it is a whole ELF shared object of this
// process's class and byte order, readable as a regular file. Never blocks, whatever the file.
std::optional<std::string> moduleFault(const std::string& path);

}  // namespace control
