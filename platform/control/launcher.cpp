// `pendulumware`: the command line, then the program proper. The launcher links libdbus and
// nothing of Qt, so that `pendulumware --toggle` costs about what a bare D-Bus call does. A plain
// start loads the program proper, pendulumware-desktop.so (the logic, the desktops and Qt), into
// this same process and runs it: the program keeps its process, its file (/proc/self/exe, which
// the login item and the update check's helper are found by) and its name.
#include <dlfcn.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/control/control_client.h"
#include "platform/control/program_file.h"
#include "platform/control/program_module.h"
#include "platform/control/terminal_text.h"

namespace {

// Paths are shown whole, however long, but never with a character that moves the cursor.
constexpr size_t kPathLimit = 4096;

using ProgramEntry = int (*)();

int cannotLoad(const std::string& why) {
  std::fprintf(stderr, "pendulumware: cannot load the program: %s\n", why.c_str());
  return 1;
}

// Every path tried and what was wrong with it, in one line.
std::string triedPaths(const std::vector<std::string>& tried) {
  std::string line;
  for (const std::string& each : tried)
    line += (line.empty() ? "" : "; ") + each;
  return line;
}

int runProgramProper() {
  const std::vector<std::string> candidates = control::moduleCandidates(
      control::runningProgramFolder(),
      {PENDULUM_BUILD_FOLDER, PENDULUM_MODULE_FROM_LAUNCHER, PENDULUM_MODULE_NAME});
  if (candidates.empty())
    return cannotLoad("the launcher's own file is unknown");
  std::vector<std::string> tried;
  void* module = nullptr;
  std::string loaded;
  for (const std::string& candidate : candidates) {
    std::optional<std::string> fault = control::moduleFault(candidate);
    // Lazy binding, as for a program's own libraries: a start pays only for what it calls.
    if (!fault && (module = dlopen(candidate.c_str(), RTLD_LAZY | RTLD_LOCAL)))
      loaded = candidate;
    else if (!fault)
      fault = control::terminalText(dlerror(), kPathLimit);
    if (module)
      break;
    tried.push_back(control::terminalText(candidate, kPathLimit) + " " + *fault);
  }
  if (!module)
    return cannotLoad(triedPaths(tried));
  const auto entry = reinterpret_cast<ProgramEntry>(dlsym(module, "pendulumware_run_program"));
  if (!entry)
    return cannotLoad(control::terminalText(loaded, kPathLimit) + " has no entry");
  // Before anything of the program can touch the session bus and wait on it for good.
  control::leaveOutAnUnansweringSessionBus();
  // Never unloaded: the program's exit handlers and statics live in it.
  return entry();
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = control::handleCommandLine(argc, argv))
    return *status;
  return runProgramProper();
}
