#include "platform/x11/activation_monitor.h"

#include "platform/x11/own_windows.h"
#include "platform/x11/window_model.h"
#include "platform/x11/window_queries.h"

namespace x11 {

namespace {

// An activation report carries the process and its name, nothing else about the window.
constexpr unsigned kOwnerFacts = kPidProperty | kServerPid | kClassName;

// The facts of a managed window come from the window model; a window it does not list (yet) is
// asked about.
std::optional<WindowFacts> ownerFactsOf(xcb_window_t window) {
  if (const WindowFacts* known = windowModel().windows().factsOf(window))
    return *known;
  return readWindowFacts(window, kOwnerFacts);
}

}  // namespace

ActivationMonitor& activationMonitor() {
  static ActivationMonitor monitor;
  return monitor;
}

bool ActivationMonitor::start(Report report) {
  report_ = std::move(report);
  WindowModel& model = windowModel();
  // Following again on a new connection, should the application object have been made anew.
  if (started_)
    return model.follow();
  started_ = model.follow();
  if (!started_)
    return false;
  model.onActiveWindowRead([this] { activeWindowRead(); });
  if (std::optional<xcb_window_t> active = model.activeWindow();
      active && *active != XCB_WINDOW_NONE) {
    lastWindow_ = *active;
    if (std::optional<WindowFacts> facts = ownerFactsOf(*active))
      lastPid_ = facts->pid;
  }
  return true;
}

void ActivationMonitor::activeWindowRead() {
  const std::optional<xcb_window_t> active = windowModel().activeWindow();
  // The window manager clears the property between two windows, and may set the same window
  // twice: neither is an activation.
  if (!active || *active == XCB_WINDOW_NONE || *active == lastWindow_)
    return;
  lastWindow_ = *active;
  // An alert of the program's own is a question to answer, not a window to go back to: it is not
  // reported, and the process reported last stays so. Going back from the alert to the window in
  // front before it is then no activation either, and a window of another process is.
  if (isOwnAlert(*active))
    return;
  const std::optional<WindowFacts> facts = ownerFactsOf(*active);
  if (!facts || !facts->pid || facts->pid == lastPid_)
    return;
  lastPid_ = facts->pid;
  if (!report_)
    return;
  // A copy: the program may start following again from inside its handler.
  const Report report = report_;
  report(platform::Activation{*facts->pid, facts->className, *active});
}

}  // namespace x11
