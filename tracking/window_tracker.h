#pragma once
// Follows application activations and remembers the window in front before the current one, so
// the shortcut can switch back to it.

#include <sys/types.h>
#include <memory>
#include <optional>

#include "platform/object.h"
#include "platform/window_list.h"
#include "tracking/window_info.h"

class NSNotification;

class WindowTracker final : public SelectorTarget,
                            public std::enable_shared_from_this<WindowTracker> {
 public:
  // The single tracker, made empty at its first use and kept for the whole run.
  static WindowTracker& shared();

  // Subscribes this tracker to every application activation from now on.
  void start();

  // Brings the previous window's application to the front with its first window raised, or
  // explains in an alert that there is nothing to switch to yet. Changes nothing here: the
  // activation it causes is reported like any other.
  void toggleToPrevious();

  // Activation reports arrive as "appActivated:".
  bool performSelector(const SEL& selector, const id& argument) override;

 private:
  WindowTracker() = default;
  friend struct WindowTrackerProbe;  // tests make their own trackers and read the state

  void appActivated(const std::shared_ptr<NSNotification>& notification);
  CGWindowID frontmostWindowID(pid_t pid) const;
  void rotate(const WindowInfo& window);

  std::optional<WindowInfo> currentWindow;
  std::optional<WindowInfo> previousWindow;
};
