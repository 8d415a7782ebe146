#pragma once
// The start of a private headless sway: one 1280x800 output on the headless backend and the
// pixman renderer, no Xwayland, no input devices but those the test adds, run as the
// unprivileged user (unprivileged_user.h). Up once sway runs its configuration's `exec` lines,
// which it does once its IPC and Wayland sockets listen: one of them names both.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"

namespace test_support {

struct HeadlessSwaySetup {
  // XDG_RUNTIME_DIR, where sway makes its sockets: the unprivileged user's.
  std::string runtimeFolder;
  // Where sway's configuration is written; the unprivileged user must read it.
  std::string configFile;
  // Lines for sway's configuration, after the output's.
  std::vector<std::string> configuration;
  // Added to sway's environment (HOME, a session bus, PATH...).
  std::map<std::string, std::string> environment;
  // Left out of sway's environment, beyond the test's own display variables, which never reach
  // it (an empty SWAYSOCK or WAYLAND_DISPLAY breaks sway).
  std::vector<std::string> unsetEnvironment;
  // Generous: a loaded machine starts sway slowly, and nothing waits this long when all goes well.
  std::chrono::milliseconds patience{20000};
};

struct SwayStart {
  std::string failure;         // empty once sway is up
  std::string ipcSocket;       // SWAYSOCK, an absolute path
  std::string waylandDisplay;  // WAYLAND_DISPLAY, as sway names it (in the runtime folder)
};

// Starts sway in `sway` and waits until it is up, or has ended, or the patience is gone.
SwayStart startHeadlessSway(e2e::ChildProcess& sway, const HeadlessSwaySetup& setup);

}  // namespace test_support
