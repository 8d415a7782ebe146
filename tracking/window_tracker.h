#pragma once
// Follows activations and remembers the window in front before the current one, so the shortcut
// can switch back to it.

#include <memory>
#include <optional>

#include "platform/windows.h"
#include "tracking/window_info.h"

class WindowTracker final : public std::enable_shared_from_this<WindowTracker> {
 public:
  // The single tracker, made empty at its first use and kept for the whole run.
  static WindowTracker& shared();

  // Subscribes this tracker to every activation from now on.
  void start();

  // Brings the previous window back to the front, or explains in an alert that there is nothing
  // to switch to yet. Changes nothing here: the activation it causes is reported like any other.
  // Between applications, the previous window's application comes to the front with its first
  // window raised; between windows, the previous window itself does, or, once it is gone, its
  // application as between applications.
  void toggleToPrevious();

  // Whether every change of the active window counts, another window of the same application
  // too (true), or only a change of the active application (false, the default). Takes effect
  // with the next activation and the next switch; what is recorded stays.
  void setSwitchesWindows(bool windows);
  bool switchesBetweenWindows() const { return switchesWindows; }

 private:
  WindowTracker() = default;
  friend struct WindowTrackerProbe;  // tests make their own trackers and read the state

  void appActivated(const platform::Activation& activation);
  platform::WindowNumber frontmostWindowID(platform::ProcessId pid) const;
  void rotate(const WindowInfo& window);
  // Tells the desktop where the next switch goes (Desktop::prepareNextSwitch).
  void announceNextSwitch() const;
  bool switchToWindow(const WindowInfo& window);
  void switchToApplication(platform::ProcessId pid);

  std::optional<WindowInfo> currentWindow;
  std::optional<WindowInfo> previousWindow;
  // The application of the latest activation reported, whatever became of it.
  std::optional<platform::ProcessId> activeProcess;
  bool switchesWindows = false;
};
