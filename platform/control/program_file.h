#pragma once
// The file this process runs, which the launcher finds the program proper by, the login item
// starts and the update check's helper is found beside. The program proper is loaded into the
// launcher's process, so this is always the launcher, `pendulumware`.

#include <string>

namespace control {

// The kernel's name for it (/proc/self/exe), which stays right when the program was started
// through a link or a relative path. Once an update has replaced the file, the kernel names the
// one still running "<path> (deleted)": then the path of the file now there. Empty when the
// system does not say.
std::string runningProgramFile();

// The folder that file is in; empty when unknown.
std::string runningProgramFolder();

}  // namespace control
