// The switch back to the previous window: what the global shortcut does.
#include "platform/desktop.h"
#include "tracking/window_tracker.h"

namespace {

void explainNothingToSwitchTo() {
  // The alert's nested loop still delivers hot-key presses; each would stack one more alert on
  // top of this one.
  static bool showing = false;
  if (showing)
    return;
  showing = true;
  platform::desktop().runAlert(
      {"Pendulumware", "No previous window tracked yet. Switch to another app first.", {}});
  showing = false;
}

}  // namespace

void WindowTracker::toggleToPrevious() {
  if (!previousWindow) {
    explainNothingToSwitchTo();
    return;
  }
  // The first window the desktop lists for the application comes forward, not necessarily the
  // recorded one; without any (or without the permission) the application is still activated.
  const platform::ProcessId pid = previousWindow->pid;
  platform::Desktop& desktop = platform::desktop();
  const std::vector<platform::WindowNumber> windows = desktop.processWindows(pid);
  if (!windows.empty())
    desktop.raiseWindow(windows.front());
  desktop.activateApplication(pid);
}
