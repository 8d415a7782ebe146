#pragma once
// Follows the root window's _NET_ACTIVE_WINDOW and reports the application whose window became
// active whenever it belongs to another process than the last one reported.

#include <sys/types.h>
#include <functional>
#include <optional>

#include <xcb/xcb.h>

#include "platform/windows.h"

namespace x11 {

class ActivationMonitor {
 public:
  using Report = std::function<void(const platform::ActivatedApplication&)>;

  // Selects property changes on the root window, takes the process active now as reported, and
  // from then on reports each change to `report`, from the event loop. A second call only
  // replaces where the reports go. False when the server refused the selection.
  bool start(Report report);
  bool started() const { return started_; }

  // Called for each change of _NET_ACTIVE_WINDOW. The property is read from the event loop, not
  // from inside the event filter, and several changes in a row are read once.
  void activeWindowChanged();

 private:
  void readAndReport();

  bool started_ = false;
  bool readPending_ = false;
  Report report_;
  xcb_window_t lastWindow_ = XCB_WINDOW_NONE;
  std::optional<pid_t> lastPid_;
};

ActivationMonitor& activationMonitor();

}  // namespace x11
