// `pendulumware`: the command line, then the program proper. The launcher links libdbus and
// nothing of Qt, so that `pendulumware --toggle` costs about what a bare D-Bus call does. A plain
// start loads the program proper, pendulumware-desktop.so (the logic, the desktops and Qt), into
// this same process and runs it: the program keeps its process, its file (/proc/self/exe, which
// the login item and the update check's helper are found by) and its name.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/control/control_client.h"

namespace {

// The folder of the launcher's file, through /proc so that a link or a relative start still
// gives the real one; empty when the system does not say.
std::string launcherFolder() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size())
    return {};
  path.resize(static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Where the program proper is: in the libexec folder beside an installed launcher's bin folder,
// else beside the launcher, as in the build folder.
std::vector<std::string> moduleCandidates() {
  const std::string folder = launcherFolder();
  if (folder.empty())
    return {};
  return {folder + "/" PENDULUM_MODULE_FROM_LAUNCHER "/" PENDULUM_MODULE_NAME,
          folder + "/" PENDULUM_MODULE_NAME};
}

using ProgramEntry = int (*)();

int runProgramProper() {
  const std::vector<std::string> candidates = moduleCandidates();
  std::string why = candidates.empty() ? "the launcher's own file is unknown"
                                       : candidates.front() + " is missing";
  void* module = nullptr;
  for (const std::string& candidate : candidates) {
    if (access(candidate.c_str(), R_OK) != 0)
      continue;
    // Lazy binding, as for a program's own libraries: a start pays only for what it calls.
    module = dlopen(candidate.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module)
      break;
    why = dlerror();
  }
  const auto entry =
      module ? reinterpret_cast<ProgramEntry>(dlsym(module, "pendulumware_run_program")) : nullptr;
  if (!entry) {
    std::fprintf(stderr, "pendulumware: cannot load the program: %s\n",
                 module ? "it has no entry" : why.c_str());
    return 1;
  }
  // Never unloaded: the program's exit handlers and statics live in it.
  return entry();
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = control::handleCommandLine(argc, argv))
    return *status;
  return runProgramProper();
}
