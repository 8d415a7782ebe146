#pragma once
// The record of one tracked window.

#include <string>

#include "platform/windows.h"

// A value: copied whole and never changed once made.
struct WindowInfo {
  platform::ProcessId pid;  // the owning application's process
  platform::WindowNumber
      windowID;         // the window's number; 0 when the application had no ordinary window
  std::string appName;  // the application's name at the time, or "Unknown"

  // Two records denote the same window when process and window number agree; the name takes no
  // part.
  bool isSameWindow(const WindowInfo& other) const {
    return pid == other.pid && windowID == other.windowID;
  }
};
