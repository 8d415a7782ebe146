// Applications and their windows: the window manager's lists, and requests to raise and activate.
// Every client may read those lists and send those requests, so nothing here needs a permission.

#include "platform/x11/activation_monitor.h"
#include "platform/x11/backend.h"
#include "platform/x11/event_time.h"
#include "platform/x11/process_windows.h"
#include "platform/x11/server_writes.h"
#include "platform/x11/window_list.h"
#include "platform/x11/window_queries.h"
#include "platform/x11/x11_desktop.h"

namespace x11 {

std::vector<platform::ListedWindow> X11Desktop::windowList() {
  if (!ensureDesktopBackend())
    return {};
  return listedWindowsFrontToBack();
}

std::vector<platform::WindowNumber> X11Desktop::processWindows(platform::ProcessId pid) {
  if (!ensureDesktopBackend() || !processIsRunning(pid))
    return {};
  std::vector<platform::WindowNumber> windows;
  for (const WindowFacts& window : windowsOfProcess(pid))
    windows.push_back(window.window);
  return windows;
}

bool X11Desktop::raiseWindow(platform::WindowNumber window) {
  if (window == platform::kNoWindow || !ensureDesktopBackend())
    return false;
  // A window that is gone would make the window manager ignore the request, or the server refuse
  // it; either way nothing was raised.
  if (!readWindowFacts(window, kMapState))
    return false;
  return requestRaise(window);
}

bool X11Desktop::activateApplication(platform::ProcessId pid) {
  if (!ensureDesktopBackend() || !processIsRunning(pid))
    return false;
  std::optional<WindowFacts> window = frontmostWindowOfProcess(pid);
  if (!window)
    return false;
  const xcb_timestamp_t time = latestEventTime();
  // Asked to activate a window on another workspace, some window managers only mark it as
  // demanding attention. A pager shows the window's workspace first; the window manager handles
  // the two requests in order.
  if (std::optional<uint32_t> workspace = otherWorkspaceOf(window->window))
    requestWorkspace(*workspace, time);
  return requestActivation(window->window, time);
}

void X11Desktop::observeActivations(
    std::function<void(const platform::ActivatedApplication&)> activated) {
  if (ensureDesktopBackend())
    activationMonitor().start(std::move(activated));
}

}  // namespace x11
