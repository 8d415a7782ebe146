// Running applications: processes with managed windows, activated through the window manager.

#include "platform/running_application.h"

#include "platform/x11/event_time.h"
#include "platform/x11/process_windows.h"
#include "platform/x11/server_writes.h"

std::shared_ptr<NSRunningApplication> NSRunningApplication::runningApplicationWithProcessIdentifier(
    pid_t pid) {
  if (!x11::processIsRunning(pid))
    return nullptr;
  std::optional<std::string> name;
  for (const x11::WindowFacts& w : x11::windowsOfProcess(pid)) {
    if (w.className) {
      name = w.className;
      break;
    }
  }
  return std::make_shared<NSRunningApplication>(pid, std::move(name));
}

bool NSRunningApplication::activateWithOptions(NSApplicationActivationOptions) {
  if (!x11::processIsRunning(processIdentifier_))
    return false;
  std::optional<x11::WindowFacts> window = x11::frontmostWindowOfProcess(processIdentifier_);
  if (!window)
    return false;
  return x11::requestActivation(window->window, x11::latestEventTime());
}
