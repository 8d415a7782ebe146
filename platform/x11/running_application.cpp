// Running applications: processes with managed windows, activated through the window manager.

#include "platform/running_application.h"

#include "platform/x11/event_time.h"
#include "platform/x11/process_windows.h"
#include "platform/x11/server_writes.h"
#include "platform/x11/window_queries.h"

std::shared_ptr<NSRunningApplication> NSRunningApplication::runningApplicationWithProcessIdentifier(
    pid_t pid) {
  if (!x11::processIsRunning(pid))
    return nullptr;
  return std::make_shared<NSRunningApplication>(pid, x11::nameOfProcess(pid));
}

bool NSRunningApplication::activateWithOptions(NSApplicationActivationOptions) {
  if (!x11::processIsRunning(processIdentifier_))
    return false;
  std::optional<x11::WindowFacts> window = x11::frontmostWindowOfProcess(processIdentifier_);
  if (!window)
    return false;
  const xcb_timestamp_t time = x11::latestEventTime();
  // Asked to activate a window on another workspace, some window managers only mark it as
  // demanding attention. A pager shows the window's workspace first; the window manager handles
  // the two requests in order.
  if (std::optional<uint32_t> workspace = x11::otherWorkspaceOf(window->window))
    x11::requestWorkspace(*workspace, time);
  return x11::requestActivation(window->window, time);
}
