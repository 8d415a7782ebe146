#pragma once
// Follows the root window's _NET_ACTIVE_WINDOW through the window model and reports each window
// that becomes active, with its application: another window of the application reported last
// too. The process and its name come from the model: nothing is asked of the server for a window
// the model lists, so a report costs the same however many windows are open.

#include <functional>

#include <xcb/xcb.h>

#include "platform/windows.h"
#include "platform/x11/window_model.h"

namespace x11 {

class ActivationMonitor {
 public:
  using Report = std::function<void(const platform::Activation&)>;

  explicit ActivationMonitor(WindowModel& model) : model_(model) {}

  // Starts the window model, takes the window active now as reported, and from then on reports
  // each change to `report`, from the event loop. A later call only replaces where the reports
  // go. False when the model cannot follow the desktop.
  bool start(Report report);
  bool started() const { return started_; }

 private:
  // The model has read _NET_ACTIVE_WINDOW again (several changes in a row are read once).
  void activeWindowRead();

  WindowModel& model_;
  bool started_ = false;
  Report report_;
  // The active window as last read, the program's alerts included.
  xcb_window_t lastActive_ = XCB_WINDOW_NONE;
  // The window reported last (or active at the start): the program's alerts never are.
  xcb_window_t lastReported_ = XCB_WINDOW_NONE;
};

}  // namespace x11
