#include "tests/support/headless_sway.h"

#include <sstream>

#include "tests/e2e/temp_folder.h"
#include "tests/support/ready_pipe.h"
#include "tests/support/unprivileged_user.h"

namespace test_support {

namespace {

const char kVerboseHint[] = " (run with PENDULUM_E2E_VERBOSE=1 to see its output)";

std::string configuration(const HeadlessSwaySetup& setup, int readyFd) {
  std::ostringstream lines;
  lines << "output HEADLESS-1 resolution 1280x800\n"
        << "xwayland disable\n";
  for (const std::string& line : setup.configuration)
    lines << line << "\n";
  lines << "exec sh -c 'echo \"$SWAYSOCK $WAYLAND_DISPLAY\" >&" << readyFd << "'\n";
  return lines.str();
}

}  // namespace

SwayStart startHeadlessSway(e2e::ChildProcess& sway, const HeadlessSwaySetup& setup) {
  SwayStart start;
  ReadyPipe ready;
  if (ready.writeEnd() < 0) {
    start.failure = "no pipe for sway's start";
    return start;
  }
  e2e::writeFile(setup.configFile, configuration(setup, ready.writeEnd()));
  e2e::ChildOptions options;
  options.environment = setup.environment;
  options.environment["XDG_RUNTIME_DIR"] = setup.runtimeFolder;
  options.environment["WLR_BACKENDS"] = "headless";
  options.environment["WLR_RENDERER"] = "pixman";
  options.environment["WLR_LIBINPUT_NO_DEVICES"] = "1";
  options.unsetEnvironment = {"SWAYSOCK", "I3SOCK", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DISPLAY"};
  options.unsetEnvironment.insert(options.unsetEnvironment.end(), setup.unsetEnvironment.begin(),
                                  setup.unsetEnvironment.end());
  options.passFd = ready.writeEnd();
  if (!sway.start(asUnprivilegedUser({"sway", "-c", setup.configFile}), options)) {
    start.failure = "cannot start sway";
    return start;
  }
  ready.closeWriteEnd();
  std::string line;
  const ReadyPipe::Outcome outcome = ready.readLine(setup.patience, line);
  if (outcome != ReadyPipe::Outcome::Line) {
    start.failure = outcome == ReadyPipe::Outcome::Closed ? "sway ended at its start"
                                                          : "sway did not come up in time";
    start.failure += kVerboseHint;
    return start;
  }
  std::istringstream names(line);
  names >> start.ipcSocket >> start.waylandDisplay;
  if (start.ipcSocket.empty() || start.waylandDisplay.empty())
    start.failure = "sway named no sockets: " + line;
  return start;
}

}  // namespace test_support
