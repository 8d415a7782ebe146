// Running applications: processes with managed windows, activated through the window manager.

#include "platform/running_application.h"

#include "platform/x11/event_time.h"
#include "platform/x11/process_windows.h"
#include "platform/x11/server_writes.h"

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
  return x11::requestActivation(window->window, x11::latestEventTime());
}
