#pragma once
// Follows application activations and remembers the window in front before the current one, so
// the shortcut can switch back to it.

#include <memory>
#include <optional>

#include "platform/windows.h"
#include "tracking/window_info.h"

class WindowTracker final : public std::enable_shared_from_this<WindowTracker> {
 public:
  // The single tracker, made empty at its first use and kept for the whole run.
  static WindowTracker& shared();

  // Subscribes this tracker to every application activation from now on.
  void start();

  // Brings the previous window's application to the front with its first window raised, or
  // explains in an alert that there is nothing to switch to yet. Changes nothing here: the
  // activation it causes is reported like any other.
  void toggleToPrevious();

 private:
  WindowTracker() = default;
  friend struct WindowTrackerProbe;  // tests make their own trackers and read the state

  void appActivated(const platform::ActivatedApplication& application);
  platform::WindowNumber frontmostWindowID(platform::ProcessId pid) const;
  void rotate(const WindowInfo& window);

  std::optional<WindowInfo> currentWindow;
  std::optional<WindowInfo> previousWindow;
};
