// The switch back to the previous window: what the global shortcut does.
#include "platform/desktop.h"
#include "tracking/window_tracker.h"

namespace {

void explainNothingToSwitchTo() {
  // Presses keep coming while the alert is up; each would put one more alert on top of it.
  static bool showing = false;
  if (showing)
    return;
  showing = true;
  platform::desktop().showAlert(
      {"Pendulumware", "No previous window tracked yet. Switch to another app first.", {}},
      [](size_t) { showing = false; });
}

}  // namespace

void WindowTracker::toggleToPrevious() {
  if (!previousWindow) {
    explainNothingToSwitchTo();
    return;
  }
  if (switchesWindows && switchToWindow(*previousWindow))
    return;
  switchToApplication(previousWindow->pid);
}

bool WindowTracker::switchToWindow(const WindowInfo& window) {
  // A window closed since falls back to its application, as between applications.
  return window.windowID != platform::kNoWindow &&
         platform::desktop().activateWindow(window.windowID);
}

void WindowTracker::switchToApplication(platform::ProcessId pid) {
  // The first window the desktop lists for the application comes forward, not necessarily the
  // recorded one; without any (or without access to windows) the application is still activated.
  platform::Desktop& desktop = platform::desktop();
  const std::vector<platform::WindowNumber> windows = desktop.processWindows(pid);
  if (!windows.empty())
    desktop.raiseWindow(windows.front());
  desktop.activateApplication(pid);
}
