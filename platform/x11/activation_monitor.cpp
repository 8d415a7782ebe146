#include "platform/x11/activation_monitor.h"

#include "platform/x11/own_windows.h"
#include "platform/x11/window_queries.h"

namespace x11 {

namespace {

// An activation report carries the process and its name, nothing else about the window.
constexpr unsigned kOwnerFacts = kPidProperty | kServerPid | kClassName;

// The facts of a managed window come from the window model; a window it does not list (yet) is
// asked about.
std::optional<WindowFacts> ownerFactsOf(WindowModel& model, xcb_window_t window) {
  if (const WindowFacts* known = model.windows().factsOf(window))
    return *known;
  return readWindowFacts(model.connection(), window, kOwnerFacts);
}

}  // namespace

bool ActivationMonitor::start(Report report) {
  report_ = std::move(report);
  if (started_)
    return true;
  started_ = model_.follow();
  if (!started_)
    return false;
  model_.onActiveWindowRead([this] { activeWindowRead(); });
  if (std::optional<xcb_window_t> active = model_.activeWindow(); active && !isOwnAlert(*active))
    lastActive_ = lastReported_ = *active;
  return true;
}

void ActivationMonitor::activeWindowRead() {
  const std::optional<xcb_window_t> active = model_.activeWindow();
  // The window manager clears the property between two windows, and may set the same window
  // twice: neither is an activation.
  if (!active || *active == XCB_WINDOW_NONE || *active == lastActive_)
    return;
  lastActive_ = *active;
  // An alert of the program's own is a question to answer, not a window to go back to: it is not
  // reported. Going back from the alert to the window reported before it is then no activation
  // either, and any other window is.
  if (isOwnAlert(*active) || *active == lastReported_)
    return;
  const std::optional<WindowFacts> facts = ownerFactsOf(model_, *active);
  if (!facts || !facts->pid)
    return;
  lastReported_ = *active;
  if (!report_)
    return;
  // A copy: the program may start following again from inside its handler.
  const Report report = report_;
  report(platform::Activation{*facts->pid, facts->className, *active});
}

}  // namespace x11
