#pragma once
// Follows the root window's _NET_ACTIVE_WINDOW and posts the workspace's activation notification
// whenever the active window belongs to another process than the last one reported.

#include <sys/types.h>
#include <optional>

#include <xcb/xcb.h>

namespace x11 {

class ActivationMonitor {
 public:
  // Selects property changes on the root window and takes the process active now as reported.
  void start();
  bool started() const { return started_; }

  // Called for each change of _NET_ACTIVE_WINDOW. The property is read from the event loop, not
  // from inside the event filter, and several changes in a row are read once.
  void activeWindowChanged();

 private:
  void readAndReport();

  bool started_ = false;
  bool readPending_ = false;
  xcb_window_t lastWindow_ = XCB_WINDOW_NONE;
  std::optional<pid_t> lastPid_;
};

ActivationMonitor& activationMonitor();

}  // namespace x11
