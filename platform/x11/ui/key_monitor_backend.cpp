// What the event monitors of the model ask of this desktop.

#include "platform/event.h"
#include "platform/x11/ui/global_key_monitor.h"

bool NSEventBackendStartGlobalMonitoring(NSEventMask mask) {
  // Other applications' key presses are all this desktop can report.
  if (!(mask & NSEventMaskKeyDown))
    return false;
  return x11::ui::GlobalKeyMonitor::shared().start();
}

void NSEventBackendStopGlobalMonitoring() {
  x11::ui::GlobalKeyMonitor::shared().stop();
}

bool NSEventBackendAllowLocalMonitor(NSEventMask) {
  return true;
}
