// Applications and their windows: the window manager's lists, and requests to raise and activate.
// Every client may read those lists and send those requests, so nothing here needs a permission.
// The lists come from the window model, kept current from events: a press raises and activates
// without waiting for the server.

#include <QMetaObject>
#include <utility>

#include "platform/x11/desktop_state.h"
#include "platform/x11/process_windows.h"
#include "platform/x11/window_list.h"
#include "platform/x11/window_queries.h"
#include "platform/x11/x11_desktop.h"

namespace x11 {

namespace {

// A raise waits for the activation that usually follows it: the window manager raises the window
// it activates, and a second restack of the same window would only cost it time (among many
// windows, as much as the switch itself).
void sendPendingRaise(DesktopState& s) {
  if (const std::optional<xcb_window_t> window = std::exchange(s.pendingRaise, std::nullopt))
    s.writes.queueRaise(*window, s.model.windowManagerRestacks());
}

// A raise that no activation follows still leaves, with the next pass of the event loop.
void raiseSoon(DesktopState& s, xcb_window_t window) {
  const bool queued = s.pendingRaise.has_value();
  s.pendingRaise = window;
  if (queued)
    return;
  QMetaObject::invokeMethod(
      &s.queue(),
      [&s] {
        sendPendingRaise(s);
        s.writes.flush();
      },
      Qt::QueuedConnection);
}

}  // namespace

DesktopState* X11Desktop::followingState() {
  DesktopState& s = state();
  return s.connection.usable() && s.model.follow() ? &s : nullptr;
}

std::vector<platform::ListedWindow> X11Desktop::windowList() {
  DesktopState* s = followingState();
  if (!s)
    return {};
  return listedWindowsFrontToBack(s->model);
}

std::vector<platform::WindowNumber> X11Desktop::processWindows(platform::ProcessId pid) {
  DesktopState* s = followingState();
  if (!s || !processIsRunning(pid))
    return {};
  std::vector<platform::WindowNumber> windows;
  for (const WindowFacts& window : windowsOfProcess(s->model, pid))
    windows.push_back(window.window);
  return windows;
}

bool X11Desktop::raiseWindow(platform::WindowNumber window) {
  if (window == platform::kNoWindow)
    return false;
  DesktopState* s = followingState();
  if (!s)
    return false;
  // A window that is gone would make the window manager ignore the request, or the server refuse
  // it; either way nothing was raised. One the model does not list is asked about.
  if (!s->model.windows().factsOf(window) && !readWindowFacts(s->connection, window, kMapState))
    return false;
  raiseSoon(*s, window);
  return s->connection.usable();
}

bool X11Desktop::activateApplication(platform::ProcessId pid) {
  DesktopState* s = followingState();
  if (!s || !processIsRunning(pid))
    return false;
  const std::optional<WindowFacts> window = frontmostWindowOfProcess(s->model, pid);
  return window && activate(*s, *window);
}

bool X11Desktop::activateWindow(platform::WindowNumber window) {
  if (window == platform::kNoWindow)
    return false;
  DesktopState* s = followingState();
  if (!s)
    return false;
  const WindowFacts* facts = s->model.windows().factsOf(window);
  return facts && activate(*s, *facts);
}

bool X11Desktop::activate(DesktopState& s, const WindowFacts& window) {
  if (s.pendingRaise == window.window)
    s.pendingRaise.reset();
  sendPendingRaise(s);
  const xcb_timestamp_t time = s.eventTime.latest();
  // Asked to activate a window on another workspace, some window managers only mark it as
  // demanding attention. A pager shows the window's workspace first; the window manager handles
  // the two requests in order. Both leave with the raise before them, in one flush. A minimised
  // window needs nothing more: the window manager restores the window it activates (openbox and
  // IceWM as every EWMH pager expects).
  if (std::optional<uint32_t> workspace = workspaceToShowFor(s.model, window))
    s.writes.requestWorkspace(*workspace, time);
  return s.writes.requestActivation(window.window, time);
}

void X11Desktop::observeActivations(std::function<void(const platform::Activation&)> activated) {
  DesktopState& s = state();
  if (s.connection.usable())
    s.activations.start(std::move(activated));
}

}  // namespace x11
