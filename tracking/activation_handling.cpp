// Turning each activation report into the record of the activated application's front window.
#include "platform/desktop.h"
#include "tracking/window_tracker.h"

void WindowTracker::appActivated(const platform::ActivatedApplication& application) {
  const platform::ProcessId pid = application.pid;
  std::string appName = application.localizedName.value_or("Unknown");
  rotate(WindowInfo{pid, frontmostWindowID(pid), std::move(appName)});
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
