// Turning each activation report into the record of a window.
#include "platform/desktop.h"
#include "tracking/window_tracker.h"

void WindowTracker::appActivated(const platform::Activation& activation) {
  const platform::ProcessId pid = activation.pid;
  const bool sameApplication = activeProcess == pid;
  activeProcess = pid;
  // Between applications, another window of the active one is no activation.
  if (sameApplication && !switchesWindows)
    return;
  std::string appName = activation.localizedName.value_or("Unknown");
  // Between windows the report names the window, whatever the number of windows on screen.
  const platform::WindowNumber window = switchesWindows && activation.window != platform::kNoWindow
                                            ? activation.window
                                            : frontmostWindowID(pid);
  rotate(WindowInfo{pid, window, std::move(appName)});
}

platform::WindowNumber WindowTracker::frontmostWindowID(platform::ProcessId pid) const {
  // Asked afresh for every report: the list is front to back, so the first match is the front.
  for (const platform::ListedWindow& listed : platform::desktop().windowList()) {
    // An entry without a number names no window the switch could come back to.
    if (listed.pid == pid && listed.window != platform::kNoWindow && listed.layer == 0 &&
        listed.onScreen)
      return listed.window;
  }
  return platform::kNoWindow;
}
