#include "tests/e2e/program_launch.h"

#include <sys/stat.h>

#include <cstdlib>

namespace e2e {

std::string programPath() {
  if (const char* path = std::getenv("PENDULUM_PROGRAM"); path && *path)
    return path;
  return PENDULUM_PROGRAM_BUILT;
}

ChildOptions programOptions(const PrivateDesktop& desktop, const TempFolder& home) {
  ChildOptions options = desktop.childOptions();
  options.environment["XDG_CONFIG_HOME"] = home.file("config");
  options.environment["XDG_RUNTIME_DIR"] = home.file("runtime");
  mkdir(home.file("runtime").c_str(), 0700);
  options.captureOutput = true;
  return options;
}

bool startHoldingShortcut(ChildProcess& program, PrivateDesktop& desktop,
                          const ChildOptions& options, xcb_keycode_t key, uint16_t modifiers) {
  if (!program.start({programPath()}, options))
    return false;
  return waitUntil(
             [&] {
               return !program.running() || desktop.probe().keyGrabbedElsewhere(key, modifiers);
             },
             kDeadline) &&
         program.running();
}

}  // namespace e2e
