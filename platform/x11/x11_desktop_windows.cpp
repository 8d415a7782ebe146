// Applications and their windows: the window manager's lists, and requests to raise and activate.
// Every client may read those lists and send those requests, so nothing here needs a permission.
// The lists come from the window model, kept current from events: a press raises and activates
// without waiting for the server.

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

#include "platform/x11/activation_monitor.h"
#include "platform/x11/backend.h"
#include "platform/x11/event_time.h"
#include "platform/x11/process_windows.h"
#include "platform/x11/server_writes.h"
#include "platform/x11/window_list.h"
#include "platform/x11/window_model.h"
#include "platform/x11/window_queries.h"
#include "platform/x11/x11_desktop.h"
#include "platform/x11/x_connection.h"

namespace x11 {

namespace {

bool modelReady() {
  return ensureDesktopBackend() && windowModel().follow();
}

// A raise waits here for the activation that usually follows it: the window manager raises the
// window it activates, and a second restack of the same window would only cost it time (among
// many windows, as much as the switch itself).
std::optional<xcb_window_t> pendingRaise;

void sendPendingRaise() {
  if (const std::optional<xcb_window_t> window = std::exchange(pendingRaise, std::nullopt))
    queueRaise(*window, windowModel().windowManagerRestacks());
}

// A raise that no activation follows still leaves, with the next pass of the event loop.
void raiseSoon(xcb_window_t window) {
  const bool queued = pendingRaise.has_value();
  pendingRaise = window;
  if (queued)
    return;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        sendPendingRaise();
        flushRequests();
      },
      Qt::QueuedConnection);
}

// The workspace `window` is on when the window manager shows another one now; nothing when it is
// on the workspace shown or on every workspace, or when either is not known.
std::optional<uint32_t> otherWorkspaceOf(const WindowFacts& window) {
  constexpr uint32_t kEveryWorkspace = 0xFFFFFFFF;
  const std::optional<uint32_t> shown = windowModel().shownWorkspace();
  if (!window.workspace || !shown || *window.workspace == kEveryWorkspace ||
      *window.workspace == *shown)
    return std::nullopt;
  return window.workspace;
}

}  // namespace

std::vector<platform::ListedWindow> X11Desktop::windowList() {
  if (!modelReady())
    return {};
  return listedWindowsFrontToBack();
}

std::vector<platform::WindowNumber> X11Desktop::processWindows(platform::ProcessId pid) {
  if (!modelReady() || !processIsRunning(pid))
    return {};
  std::vector<platform::WindowNumber> windows;
  for (const WindowFacts& window : windowsOfProcess(pid))
    windows.push_back(window.window);
  return windows;
}

bool X11Desktop::raiseWindow(platform::WindowNumber window) {
  if (window == platform::kNoWindow || !modelReady())
    return false;
  WindowModel& model = windowModel();
  // A window that is gone would make the window manager ignore the request, or the server refuse
  // it; either way nothing was raised. One the model does not list is asked about.
  if (!model.windows().factsOf(window) && !readWindowFacts(window, kMapState))
    return false;
  raiseSoon(window);
  return connectionUsable();
}

bool X11Desktop::activateApplication(platform::ProcessId pid) {
  if (!modelReady() || !processIsRunning(pid))
    return false;
  const std::optional<WindowFacts> window = frontmostWindowOfProcess(pid);
  return window && activate(*window);
}

bool X11Desktop::activateWindow(platform::WindowNumber window) {
  if (window == platform::kNoWindow || !modelReady())
    return false;
  const WindowFacts* facts = windowModel().windows().factsOf(window);
  return facts && activate(*facts);
}

bool X11Desktop::activate(const WindowFacts& window) {
  if (pendingRaise == window.window)
    pendingRaise.reset();
  sendPendingRaise();
  const xcb_timestamp_t time = latestEventTime();
  // Asked to activate a window on another workspace, some window managers only mark it as
  // demanding attention. A pager shows the window's workspace first; the window manager handles
  // the two requests in order. Both leave with the raise before them, in one flush.
  if (std::optional<uint32_t> workspace = otherWorkspaceOf(window))
    requestWorkspace(*workspace, time);
  return requestActivation(window.window, time);
}

void X11Desktop::observeActivations(std::function<void(const platform::Activation&)> activated) {
  if (ensureDesktopBackend())
    activationMonitor().start(std::move(activated));
}

}  // namespace x11
