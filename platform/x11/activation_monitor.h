#pragma once
// Follows the root window's _NET_ACTIVE_WINDOW through the window model and reports the
// application whose window became active whenever it belongs to another process than the last
// one reported. The process and its name come from the model: nothing is asked of the server for
// a window the model lists.

#include <sys/types.h>
#include <functional>
#include <optional>

#include <xcb/xcb.h>

#include "platform/windows.h"

namespace x11 {

class ActivationMonitor {
 public:
  using Report = std::function<void(const platform::Activation&)>;

  // Starts the window model, takes the process active now as reported, and from then on reports
  // each change to `report`, from the event loop. A second call only replaces where the reports
  // go. False when the model cannot follow the desktop.
  bool start(Report report);
  bool started() const { return started_; }

 private:
  // The model has read _NET_ACTIVE_WINDOW again (several changes in a row are read once).
  void activeWindowRead();

  bool started_ = false;
  Report report_;
  xcb_window_t lastWindow_ = XCB_WINDOW_NONE;
  std::optional<pid_t> lastPid_;
};

ActivationMonitor& activationMonitor();

}  // namespace x11
